#include "settings/Placement.h"

#include "platform/system/AsciiCase.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/Form.h"
#include "platform/window/Screen.h"
#include "platform/window/WindowSystem.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

#include <QEvent>
#include <QMetaObject>

namespace settings {

// An exact match wins at once; otherwise the first match by letters alone is returned, or an
// invalid property when there is none.
QMetaProperty findProperty(const QObject& object, std::string_view name)
{
    const QMetaObject* meta = object.metaObject();
    QMetaProperty sameLetters;
    // From the most derived class up, so that a class's own declaration wins over an
    // inherited one that differs only in case (Checked beside the button's checked).
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        const QMetaProperty property = meta->property(i);
        const std::string_view declared = property.name();
        if (declared == name)
            return property;
        if (!sameLetters.isValid() && platform::equalsIgnoringAsciiCase(declared, name))
            sameLetters = property;
    }
    return sameLetters;
}

// Takes the stored corner with the default size if that lies wholly on the desktop, then the
// default placement, then the desktop's top left corner. On a 1920x1080 desktop at 0,0 a 400x300
// window stored at 1700,100 would reach 2100, so the default is used.
QRect restoredPlacement(const std::optional<QPoint>& storedCorner, const QRect& defaultPlacement,
                        const QRect& desktop)
{
    if (storedCorner) {
        const QRect stored(*storedCorner, defaultPlacement.size());
        if (desktop.contains(stored))
            return stored;
    }
    if (desktop.contains(defaultPlacement))
        return defaultPlacement;
    return {desktop.topLeft(), defaultPlacement.size()};
}

TFormStorage::TFormStorage(platform::Form* owner) : platform::Component(owner), form_(owner) {}

// Turning this on just forbids maximizing at once; the size is held by the next Show event.
// Turning it off releases a held size immediately.
void TFormStorage::setPreventResize(bool prevent)
{
    preventResize_ = prevent;
    form_->setMaximizeAllowed(!prevent);
    if (!prevent)
        form_->releaseSize();
}

void TFormStorage::loaded()
{
    if (designing())
        return;
    connect(form_, &platform::Form::showing, this, &TFormStorage::formShow);
    connect(form_, &platform::Form::closeQueried, this, &TFormStorage::formCloseQuery);
    connect(form_, &platform::Form::destroying, this, &TFormStorage::formDestroy);
    form_->installEventFilter(this);
    resolveStoredProps();
}

// Pairs each entry of StoredProps with the first descendant of that name, ignoring case, and drops
// entries that do not parse or find no component.
void TFormStorage::resolveStoredProps()
{
    stored_.clear();
    const QList<QObject*> descendants = form_->findChildren<QObject*>();
    // Backwards, so that removing an entry does not shift those still to be visited; inserting at
    // the front then restores the original order.
    for (qsizetype i = StoredProps.size() - 1; i >= 0; --i) {
        const auto entry = parseStoredEntry(StoredProps[i].toStdString());
        QObject* component = nullptr;
        if (entry) {
            const QString name = QString::fromStdString(entry->component);
            for (QObject* candidate : descendants)
                if (candidate->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                    component = candidate;
                    break;
                }
        }
        if (!component) {
            StoredProps.removeAt(i);
            continue;
        }
        stored_.insert(stored_.begin(), {component, entry->property});
    }
}

std::string TFormStorage::read(const ProfileFile& file, const std::string& key,
                               const std::string& defaultValue) const
{
    return file.readString(IniSection.toStdString(), key, defaultValue);
}

int TFormStorage::readInt(const ProfileFile& file, const std::string& key, int defaultValue) const
{
    return file.readInt(IniSection.toStdString(), key, defaultValue);
}

void TFormStorage::write(ProfileFile& file, const std::string& key, const std::string& value) const
{
    file.writeString(IniSection.toStdString(), key, value);
}

void TFormStorage::RestoreSettings()
{
    savedSinceRestore_ = false;
    closing_ = false;
    closeFailureReported_ = false;
    const ProfileFile file(IniFileName);
    if (!restoredOnce_)
        designSize_ = form_->size();
    // Where the window cannot be placed, the stored placement waits for a desktop where it can.
    if (Options.contains(fpPosition) && platform::windowsPlaceThemselves())
        restorePlacement(file);
    restoredOnce_ = true;
    restoreProperties(file);
}

void TFormStorage::restorePlacement(const ProfileFile& file)
{
    platform::WindowPlacement record = form_->placement();
    if (!form_->isVisible())
        record.showCmd = 0;
    const platform::ScreenMetrics screen = platform::primaryScreen();
    const std::string suffix = screenSizeSuffix(screen.width, screen.height);
    // The key for this screen size comes first, and the plain key serves a size that has no entry
    // of its own.
    auto readPosition = [&](const std::string& key) {
        const std::string sized = read(file, key + suffix, {});
        return sized.empty() ? read(file, key, {}) : sized;
    };

    record.flags = readInt(file, "Flags", record.flags);
    bool found = false;
    const std::string minMax = readPosition("MinMaxPos");
    if (!minMax.empty()) {
        found = true;
        const auto n = positionNumbers(minMax, {0, 0, 0, 0});
        record.minPosition = {n[0], n[1]};
        record.maxPosition = {n[2], n[3]};
    }
    // Missing numbers come from where the design and the creation handler put the window, not
    // from wherever it was moved since.
    if (!restoredOnce_)
        defaultPlacement_ = record.normalRect;
    const std::string normal = readPosition("NormPos");
    std::optional<QPoint> corner;
    if (!normal.empty()) {
        found = true;
        const QRect& d = defaultPlacement_;
        // Right and bottom are left plus width and top plus height, as writeSettings stores them.
        // QRect::right() is one less: left 100 and width 400 give 500 here, 499 there.
        const auto n = positionNumbers(
            normal, {d.left(), d.top(), d.left() + d.width(), d.top() + d.height()});
        // Only a rectangle that has an inside gives a corner; its size is never taken.
        if (static_cast<long long>(n[2]) > n[0] && static_cast<long long>(n[3]) > n[1])
            corner = QPoint(n[0], n[1]);
    }
    // Positions kept at another logical resolution would put the window in the wrong place.
    if (readInt(file, "PixelsPerInch", screen.pixelsPerInch) != screen.pixelsPerInch)
        found = false;
    // Either position entry is enough to get here. With MinMaxPos alone the corner is empty and
    // the normal rectangle falls back to the default placement.
    if (found) {
        record.normalRect = restoredPlacement(corner, defaultPlacement_, screen.desktop);
        form_->setPlacement(record);
    }
    form_->repaintNow();
}

// Gives an invalid property for a null component, an unknown name or a type other than bool, which
// both the restoring and the saving loop skip.
QMetaProperty TFormStorage::booleanProperty(const StoredProperty& entry)
{
    if (!entry.component)
        return {};
    const QMetaProperty property = findProperty(*entry.component, entry.property);
    if (!property.isValid() || property.metaType().id() != QMetaType::Bool)
        return {};
    return property;
}

void TFormStorage::restoreProperties(const ProfileFile& file)
{
    for (const StoredProperty& entry : stored_) {
        // A property that cannot be read or set ends only its own entry, unreported.
        try {
            QObject* component = entry.component;
            const QMetaProperty property = booleanProperty(entry);
            if (!property.isValid())
                continue;
            const std::string current(booleanText(property.read(component).toBool()));
            // The key uses the property's declared name, not the spelling in StoredProps, so
            // restoring and saving agree on it.
            const std::string key =
                storedPropertyKey(component->objectName().toStdString(), property.name());
            // The current value is the default, so a missing key writes back what is already
            // there; text that is no boolean leaves the property alone.
            if (const auto value = parseBoolean(trimBlanks(read(file, key, current))))
                property.write(component, *value);
        } catch (const std::exception&) {
        }
    }
}

// Writes all settings in one replacement and throws on failure, except for a further failure
// within a close that has already had one reported.
void TFormStorage::SaveSettings()
{
    // Before a restore there is nothing to keep, and saving would overwrite the stored settings
    // with the form's initial state.
    if (!restoredOnce_)
        return;
    try {
        // Loaded afresh, so keys and sections that are not written here stay in the file. If
        // writeSettings throws, commit is not reached and the file is unchanged.
        ProfileFile file(IniFileName);
        writeSettings(file);
        file.commit();
    } catch (const std::exception&) {
        // The close query, the close handler and the destruction may each save: the user
        // hears of the failure once.
        if (closing_ && closeFailureReported_)
            return;
        // Outside a close this stays false, so each failure there is thrown.
        closeFailureReported_ = closing_;
        throw;
    }
    savedSinceRestore_ = true;
}

void TFormStorage::writeSettings(ProfileFile& file) const
{
    const platform::WindowPlacement record = form_->placement();
    const platform::ScreenMetrics screen = platform::primaryScreen();
    const std::string suffix = screenSizeSuffix(screen.width, screen.height);
    const QRect& r = record.normalRect;
    // A window that can neither place itself nor learn its place has nothing to tell of it:
    // the placement stored stays as it was, for a desktop where the window can be placed.
    const bool placed = platform::windowsPlaceThemselves();
    const auto writePlacement = [&](const std::string& key, const std::string& value) {
        if (placed)
            write(file, key, value);
    };

    writePlacement("Flags", std::to_string(record.flags));
    writePlacement("ShowCmd", std::to_string(record.showCmd == 2 ? 2 : 1));
    writePlacement("PixelsPerInch", std::to_string(screen.pixelsPerInch));
    const std::string minMax = positionText({record.minPosition.x(), record.minPosition.y(),
                                             record.maxPosition.x(), record.maxPosition.y()});
    writePlacement("MinMaxPos" + suffix, minMax);
    writePlacement("MinMaxPos", minMax);
    const std::string normal =
        positionText({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    writePlacement("NormPos" + suffix, normal);
    writePlacement("NormPos", normal);
    write(file, "Visible", savingAtDestroy_ ? "1" : "0");
    saveProperties(file);
}

void TFormStorage::saveProperties(ProfileFile& file) const
{
    for (const StoredProperty& entry : stored_) {
        QObject* component = entry.component;
        const QMetaProperty property = booleanProperty(entry);
        if (!property.isValid())
            continue;
        write(file, storedPropertyKey(component->objectName().toStdString(), property.name()),
              std::string(booleanText(property.read(component).toBool())));
    }
}

// The handlers for show, close query and destruction catch errors themselves and show them, so a
// settings failure does not stop the form's own course.
void TFormStorage::formShow()
{
    if (!Active)
        return;
    try {
        RestoreSettings();
    } catch (const std::exception& error) {
        platform::showException(error);
    }
}

void TFormStorage::formCloseQuery(bool canClose)
{
    // A refused close is none. An allowed one lasts until the next restore, also where the
    // close handler puts it off and it is asked for again (after a run): still one close.
    if (!canClose) {
        closing_ = false;
        closeFailureReported_ = false;
        return;
    }
    // Set before the save, so that a failure in it already counts as part of this close.
    closing_ = true;
    if (!Active || !form_->testAttribute(Qt::WA_WState_Created))
        return;
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        platform::showException(error);
    }
}

void TFormStorage::formDestroy()
{
    // Set before any return, as eventFilter must leave the form alone from here on even when
    // nothing is saved.
    formGone_ = true;
    // A save at the close query makes this one needless; one that failed left the flag false, so
    // it is tried again here.
    if (!Active || savedSinceRestore_)
        return;
    savingAtDestroy_ = true;
    try {
        SaveSettings();
    } catch (const std::exception& error) {
        platform::showException(error);
    }
    savingAtDestroy_ = false;
}

// Only watches: it returns false on every path, so the form still gets each event. Spontaneous
// events come from the window system, not from the program's own show or hide.
bool TFormStorage::eventFilter(QObject* watched, QEvent* event)
{
    // While the form is destroyed it is no longer a Form: its hide is no business of ours.
    if (watched != form_ || formGone_ || !preventResize_ || event->spontaneous())
        return false;
    if (event->type() == QEvent::Show) {
        // Held once the show, and the restore before it, has placed the window; at the size it
        // had before the window manager could squeeze it onto a small screen.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again because the call is queued: by now the form may be hidden or going
                // away, or resizing allowed again.
                if (preventResize_ && !formGone_ && form_->isVisible())
                    form_->holdSize(restoredOnce_ ? designSize_ : form_->size());
            },
            Qt::QueuedConnection);
    } else if (event->type() == QEvent::Hide) {
        // The hold ends with the hide, and the next show sets it anew.
        form_->releaseSize();
    }
    return false;
}

} // namespace settings
