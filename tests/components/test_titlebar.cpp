/*
 * Drives a TTitlebar against a real Form and checks what its Visible value does to the form's
 * style word and outer height. A table runs the sequence hide, hide, show, show over the border
 * styles. The tests after it build states in which the stored value and the caption bits disagree,
 * because the height change depends on the old stored value as well as on the bits. The last tests
 * cover designing mode, the immediate repaint and owners that are not a form.
 */
#include "components/TitleBar.h"
#include "platform/system/Exception.h"
#include "platform/window/Form.h"

#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace components;
using platform::BorderStyle;
using platform::Form;
using namespace platform::ws;

namespace {

struct BorderCase {
    BorderStyle border;
    // Read only where removesBar is true; the other rows expect the initial style word to stay.
    std::uint32_t hiddenStyle; // the style word with the bar removed
    bool removesBar;
    // The outer height drops by one caption, so an unchanged frame leaves the client at 252. With
    // bsSingle the frame gets thinner too, and the client ends at 252 + 4 = 256.
    int clientGrowth; // client height gained beyond the caption (a thinner frame)
};

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, and the bar needs both: the single and
// sizeable rows keep WS_BORDER, the dialog row keeps WS_DLGFRAME.
const BorderCase borderCases[] = {
    {BorderStyle::bsNone, 0, false, 0},
    {BorderStyle::bsSingle, WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, 4},
    {BorderStyle::bsSizeable,
     WS_BORDER | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, true, 0},
    {BorderStyle::bsDialog, WS_SYSMENU | DS_MODALFRAME | WS_DLGFRAME, true, 0},
    {BorderStyle::bsToolWindow, WS_CAPTION | WS_SYSMENU, false, 0},
    {BorderStyle::bsSizeToolWin, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, false, 0},
};

class TitlebarOnBorder : public ::testing::TestWithParam<BorderCase> {};

} // namespace

TEST_P(TitlebarOnBorder, HidesAndShowsTheBarByTheStyleWordAndOneCaptionHeight)
{
    const BorderCase c = GetParam();
    Form form;
    form.setBorderStyle(c.border);
    form.resize(331, 252);
    const std::uint32_t initial = form.windowStyle();
    const int outer = form.Height();
    const int caption = form.captionHeight();
    // With a caption height of 0 the height checks below would pass without any change.
    ASSERT_GT(caption, 0);
    TTitlebar titlebar(&form);
    EXPECT_TRUE(titlebar.Visible());
    EXPECT_EQ(form.windowStyle(), initial); // construction changes nothing

    titlebar.setVisible(false);
    const std::uint32_t hidden = c.removesBar ? c.hiddenStyle : initial;
    EXPECT_EQ(form.windowStyle(), hidden);
    EXPECT_EQ(form.Height(), c.removesBar ? outer - caption : outer);
    EXPECT_EQ(form.ClientHeight(), 252 + c.clientGrowth);
    EXPECT_FALSE(titlebar.Visible());

    // Again: the caption bits are clear already, so nothing moves.
    titlebar.setVisible(false);
    EXPECT_EQ(form.windowStyle(), hidden);
    EXPECT_EQ(form.Height(), c.removesBar ? outer - caption : outer);

    titlebar.setVisible(true);
    EXPECT_EQ(form.windowStyle(), initial);
    EXPECT_EQ(form.Height(), outer);
    EXPECT_EQ(form.ClientHeight(), 252);

    titlebar.setVisible(true);
    EXPECT_EQ(form.windowStyle(), initial);
    EXPECT_EQ(form.Height(), outer);
}

INSTANTIATE_TEST_SUITE_P(EveryBorderStyle, TitlebarOnBorder, ::testing::ValuesIn(borderCases));

TEST(Titlebar, HidingAgainOnARecreatedWindowKeepsItsHeight)
{
    Form form;
    form.resize(331, 252);
    TTitlebar titlebar(&form);
    EXPECT_TRUE(titlebar.setProperty("Visible", false));
    // A new window of the same style has its bar back while Visible stays false.
    form.setBorderStyle(BorderStyle::bsSizeable);
    // Measured with the bar back and before the next call, so both numbers describe the full
    // window.
    const int outer = form.Height();
    const int withBar = form.ClientHeight();

    titlebar.setVisible(true); // the bar is there: nothing to show
    EXPECT_EQ(form.Height(), outer);
    EXPECT_EQ(form.windowStyle(), platform::initialWindowStyle(BorderStyle::bsSizeable));

    titlebar.setVisible(false); // old value is true again: lowers by a caption
    EXPECT_EQ(form.Height(), outer - form.captionHeight());

    // This brings the bar back a second time, now with the stored value false and the form already
    // one caption lower.
    form.setBorderStyle(BorderStyle::bsSizeable);
    titlebar.setVisible(false); // old value false: the bar goes, the height stays
    EXPECT_EQ(form.windowStyle() & WS_CAPTION, WS_BORDER);
    EXPECT_EQ(form.Height(), outer - form.captionHeight());
    // Removing the bar inside an unchanged outer height hands its space to the client, which makes
    // up for the caption lost before.
    EXPECT_EQ(form.ClientHeight(), withBar);
}

TEST(Titlebar, ADialogGetsItsModalFrameBitsEitherWay)
{
    Form form;
    form.setBorderStyle(BorderStyle::bsDialog);
    form.setWindowStyle(WS_CAPTION | WS_SYSMENU); // a dialog word without the modal frame
    TTitlebar titlebar(&form);
    titlebar.setVisible(false);
    EXPECT_EQ(form.windowStyle(), WS_SYSMENU | DS_MODALFRAME | WS_DLGFRAME);
    // Neither caption bits nor modal frame are set now, so showing has to add both.
    form.setWindowStyle(WS_SYSMENU);
    titlebar.setVisible(true);
    EXPECT_EQ(form.windowStyle(), WS_SYSMENU | WS_CAPTION | DS_MODALFRAME);
}

TEST(Titlebar, AToolWindowWithoutABarOnlyGrowsWhenShown)
{
    Form form;
    form.setBorderStyle(BorderStyle::bsToolWindow);
    form.setWindowStyle(WS_SYSMENU);
    form.resize(200, 100);
    TTitlebar titlebar(&form);
    titlebar.setVisible(false);
    // Taken after the hide, so only the growth caused by showing is measured.
    const int outer = form.Height();
    titlebar.setVisible(true);
    EXPECT_EQ(form.windowStyle(), WS_SYSMENU);
    EXPECT_EQ(form.Height(), outer + form.captionHeight());
}

TEST(Titlebar, InADesignerOnlyTheValueIsStored)
{
    Form form;
    form.resize(331, 252);
    const int outer = form.Height();
    TTitlebar titlebar(&form);
    titlebar.setDesigning(true);
    titlebar.setVisible(false);
    EXPECT_FALSE(titlebar.Visible());
    EXPECT_EQ(form.windowStyle(), platform::initialWindowStyle(BorderStyle::bsSizeable));
    EXPECT_EQ(form.Height(), outer);
}

TEST(Titlebar, RepaintsAShownFormAtOnce)
{
    Form form;
    form.resize(331, 252);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Paints still pending from the show are delivered here, before the counter listens. No events
    // are processed after setVisible, so a paint that was merely queued would not be counted.
    QApplication::processEvents();
    struct Counter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    form.installEventFilter(&counter);
    TTitlebar titlebar(&form);
    titlebar.setVisible(false);
    EXPECT_GE(counter.paints, 1);
}

TEST(Titlebar, AnOwnerThatIsNoFormIsAnInvalidCastAndNoOwnerChangesNothing)
{
    QObject notAForm;
    TTitlebar titlebar(&notAForm);
    EXPECT_THROW(titlebar.setVisible(false), platform::EInvalidCast);
    // The failed cast leaves the stored value as it was.
    EXPECT_TRUE(titlebar.Visible());
    EXPECT_NO_THROW(titlebar.setVisible(true)); // nothing to show: the owner is not looked at

    TTitlebar alone(nullptr);
    alone.setVisible(false);
    EXPECT_FALSE(alone.Visible());
    alone.setVisible(true);
    EXPECT_TRUE(alone.Visible());
}
