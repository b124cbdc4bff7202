#include "components/TitleBar.h"

#include "platform/system/Exception.h"
#include "platform/window/Form.h"

namespace components {

using platform::BorderStyle;
using namespace platform::ws;

// Stored directly: creating the component leaves the form as it is.
TTitlebar::TTitlebar(QObject* owner) : platform::Component(owner), visible_(true) {}

void TTitlebar::setVisible(bool visible)
{
    // Both routines see the value from before this change.
    if (!designing()) {
        if (visible)
            ShowCaptionBar();
        else
            HideCaptionBar();
    }
    visible_ = visible;
}

platform::Form* TTitlebar::ownerForm() const
{
    if (!parent())
        return nullptr;
    auto* form = qobject_cast<platform::Form*>(parent());
    if (!form)
        throw platform::EInvalidCast();
    return form;
}

void TTitlebar::HideCaptionBar()
{
    platform::Form* form = ownerForm();
    if (!form)
        return;
    const BorderStyle border = form->borderStyle();
    if (border != BorderStyle::bsSingle && border != BorderStyle::bsSizeable &&
        border != BorderStyle::bsDialog)
        return;
    const std::uint32_t style = form->windowStyle();
    if ((style & WS_CAPTION) != WS_CAPTION)
        return;
    if (border == BorderStyle::bsDialog)
        form->setWindowStyle((style & ~WS_CAPTION) | DS_MODALFRAME | WS_DLGFRAME);
    else
        form->setWindowStyle((style & ~WS_CAPTION) | WS_BORDER);
    // With the bar already gone once (a re-created window), the form ends at its former
    // height, though it is resized twice.
    if (!visible_)
        form->setHeight(form->Height() + form->captionHeight());
    form->setHeight(form->Height() - form->captionHeight());
    form->repaintNow();
}

void TTitlebar::ShowCaptionBar()
{
    if (visible_)
        return;
    platform::Form* form = ownerForm();
    if (!form)
        return;
    const BorderStyle border = form->borderStyle();
    if (border == BorderStyle::bsNone)
        return;
    const std::uint32_t style = form->windowStyle();
    if ((style & WS_CAPTION) == WS_CAPTION)
        return;
    switch (border) {
    case BorderStyle::bsSingle:
    case BorderStyle::bsSizeable:
        form->setWindowStyle(style | WS_CAPTION);
        break;
    case BorderStyle::bsDialog:
        form->setWindowStyle(style | WS_CAPTION | DS_MODALFRAME);
        break;
    default:
        break; // tool windows only grow by the caption height
    }
    form->setHeight(form->Height() + form->captionHeight());
    form->repaintNow();
}

} // namespace components
