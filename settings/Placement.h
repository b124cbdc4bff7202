#pragma once

#include "platform/window/Component.h"

#include <QMetaProperty>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Form;
} // namespace platform

namespace settings {

class ProfileFile;

enum TPlacementOption { fpState, fpPosition, fpActiveControl };
using TPlacementOptions = std::set<TPlacementOption>;

// Keeps a form's placement and some of its controls' Boolean properties in a settings file,
// and can hold the form at its size. Owned by the form; from the end of the form's loading on
// it restores before every show and saves when the form may close and when it is destroyed.
class TFormStorage : public platform::Component {
    Q_OBJECT
public:
    explicit TFormStorage(platform::Form* owner);

    std::string IniFileName;
    QString IniSection = QStringLiteral("MAIN");
    TPlacementOptions Options = {fpState, fpPosition};
    QStringList StoredProps; // "component.property", in the order they are restored and saved
    bool Active = true;

    bool preventResize() const { return preventResize_; }
    // Takes the maximise icon away (or gives it back) at once.
    void setPreventResize(bool prevent);

    // Reads the file once and applies the placement and the stored properties.
    void RestoreSettings();
    // Writes every key in one replacement of the file; throws platform::Exception when the
    // file cannot be written. Within one close only the first failed save throws: the close
    // reports it once, however many saves it makes.
    void SaveSettings();

    bool RestoredOnce() const { return restoredOnce_; }
    bool SavedSinceRestore() const { return savedSinceRestore_; }
    bool SavingAtDestroy() const { return savingAtDestroy_; }

    // Follows the form's show, close-query and destroy moments, starts the resize lock and
    // resolves the stored-property entries.
    void loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct StoredProperty {
        QPointer<QObject> component;
        std::string property; // as the entry spells it
    };

    void restorePlacement(const ProfileFile& file);
    // The entry's published Boolean property; invalid when the component or property is gone.
    static QMetaProperty booleanProperty(const StoredProperty& entry);
    void restoreProperties(const ProfileFile& file);
    void writeSettings(ProfileFile& file) const;
    void saveProperties(ProfileFile& file) const;
    void resolveStoredProps();
    // Restores before the form's own show handler runs.
    void formShow();
    // Saves after the form's own close-query handler, where it lets the form close.
    void formCloseQuery(bool canClose);
    // Saves before the form's own destroy handler, where nothing was saved since the restore.
    void formDestroy();
    std::string read(const ProfileFile& file, const std::string& key,
                     const std::string& defaultValue) const;
    int readInt(const ProfileFile& file, const std::string& key, int defaultValue) const;
    void write(ProfileFile& file, const std::string& key, const std::string& value) const;

    platform::Form* form_;
    bool preventResize_ = false;
    bool restoredOnce_ = false;
    bool savedSinceRestore_ = false;
    bool savingAtDestroy_ = false;
    bool formGone_ = false; // the form's destruction has begun
    bool closing_ = false;  // a close query let the form close; the next restore ends it
    bool closeFailureReported_ = false; // a failed save of this close was reported
    QRect defaultPlacement_;            // the outer rectangle the form had at the first restore
    QSize designSize_;                  // and its client size, which the resize lock holds
    std::vector<StoredProperty> stored_;
};

// The outer rectangle a restore gives a window: always the size of its default placement (the
// one the design and the creation handler gave it), at the stored corner where all of it is on
// the desktop there, else at the default placement, and where even that is not wholly on the
// desktop (a screen smaller than the window), at the desktop's top-left corner. No corner
// (a stored rectangle without an inside) gives the default placement.
QRect restoredPlacement(const std::optional<QPoint>& storedCorner, const QRect& defaultPlacement,
                        const QRect& desktop);

// The property of that name on the object's class: the exact spelling first, else one that
// matches without regard to case, the most derived class's first. Invalid when there is none.
QMetaProperty findProperty(const QObject& object, std::string_view name);

} // namespace settings
