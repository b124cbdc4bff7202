/*
 * Compares what the lamp widgets paint with pixel tables written here, and checks their layout,
 * notifications, mouse clicks, captions and the picture they share. A letter pattern and a colour
 * table give the expected colour of a pixel, and expectCell holds a grabbed image against them.
 * Lamps under test mostly sit on a stage whose palette colours are known, so pixels that take the
 * parent's colour can be recognised. The shared picture hangs on the global LEDBitmap only while a
 * lamp exists, so no test may leave a lamp behind: one of them begins by asserting that the
 * pointer is null.
 */
#include "components/LED.h"
#include "tests/support/PaintRecorder.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using namespace components;

namespace {

// One lamp cell; L is the lens, H its highlight, K the key colour.
const char* const lampPattern[LEDCellHeight] = {
    "KKKKGGGGKKKK", "KKGGBBBBGGKK", "KGKBLLLLBKGK", "KGBLLHHLLBWK", "GBLLHLLLLLGW",
    "GBLHLLLLLLGW", "GBLHLLLLLLGW", "GBLLLLLLLLGW", "GBLLLLLLLLGW", "KGBLLLLLLGWK",
    "KGKGLLLLGKWK", "KKWWGGGGWWKK", "KKKKWWWWKKKK",
};

const QRgb teal = qRgb(0, 128, 128);
const QRgb white = qRgb(255, 255, 255);

// L and H take their colours from here; G, B and W are the same in all eight cells.
struct Lens {
    QRgb lens, highlight;
};
// Rows red, green, yellow, disabled; columns unlit, lit.
const Lens lenses[4][2] = {
    {{qRgb(128, 0, 0), qRgb(255, 0, 0)}, {qRgb(255, 0, 0), white}},
    {{qRgb(0, 128, 0), qRgb(0, 255, 0)}, {qRgb(0, 255, 0), white}},
    {{qRgb(128, 128, 0), qRgb(255, 255, 0)}, {qRgb(255, 255, 0), white}},
    {{teal, white}, {teal, white}},
};

QRgb expectedPixel(int column, int row, int x, int y, QRgb key)
{
    switch (lampPattern[y][x]) {
    case 'K':
        return key;
    case 'G':
        return qRgb(128, 128, 128);
    case 'B':
        return qRgb(0, 0, 0);
    case 'W':
        return white;
    case 'L':
        // The disabled lens is itself teal, so it follows the key: on a stage a disabled lamp
        // shows the parent's colour inside its ring, with the highlight in white.
        return lenses[row][column].lens == teal ? key : lenses[row][column].lens;
    default:
        return lenses[row][column].highlight;
    }
}

// Compares the cell drawn at `at` with cell (column, row) of the tables; reports mismatches.
void expectCell(const QImage& image, QPoint at, int column, int row, QRgb key)
{
    int wrong = 0;
    for (int y = 0; y < LEDCellHeight; ++y)
        for (int x = 0; x < LEDCellWidth; ++x) {
            // A cell may reach past the image; those points are passed over, as pixel() has no
            // valid result for them.
            if (!image.rect().contains(at + QPoint(x, y)))
                continue;
            // The alpha byte is forced to 255, as qRgb gives it, so that only the colour is
            // compared.
            const QRgb got = image.pixel(at + QPoint(x, y)) | 0xff000000;
            const QRgb want = expectedPixel(column, row, x, y, key);
            // The count rises on mismatches only, since && stops before it otherwise. Five are
            // printed and the rest just counted.
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << "cell " << column << "," << row << " pixel " << x << "," << y
                              << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

const QColor stageColor(200, 150, 40); // not the default window colour
const QColor shadowColor(128, 128, 128);
const QColor highlightColor(255, 255, 255);

// A parent with its own background colour, shown on the offscreen screen.
struct Stage : QWidget {
    Stage()
    {
        QPalette colors = palette();
        colors.setColor(QPalette::Window, stageColor);
        colors.setColor(QPalette::Light, highlightColor);
        colors.setColor(QPalette::Dark, shadowColor);
        setPalette(colors);
        setAutoFillBackground(true);
        resize(160, 80);
    }
    void showExposed()
    {
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }
    QImage shot() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

void sendMouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    // On a release the button is no longer among those held, while on a press it is.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    // sendEvent runs the handlers before it returns and does no hit testing, so a test can check
    // at once and can send a point outside the widget.
    QApplication::sendEvent(target, &event);
}

} // namespace

TEST(LEDPicture, MatchesTheTablesPixelForPixelAndTealIsTheKey)
{
    // The lamp must exist first, since the picture is loaded by the first lamp and LEDBitmap is
    // null without one.
    TLED lamp;
    ASSERT_NE(LEDBitmap, nullptr);
    const QImage& pics = LEDBitmap->Pics;
    ASSERT_EQ(pics.size(), QSize(24, 52));
    EXPECT_EQ(LEDBitmap->KeyColor | 0xff000000, teal);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
            expectCell(pics, {column * LEDCellWidth, row * LEDCellHeight}, column, row, teal);
}

struct LampState {
    bool enabled;
    bool lit;
    TLEDColor color;
    int column, row; // the cell the tables show for it
};

class LampStates : public ::testing::TestWithParam<LampState> {};

TEST_P(LampStates, DrawTheirCellWithTheParentColourForTheKey)
{
    const LampState state = GetParam();
    Stage stage;
    auto* label = new TLEDLabel(&stage);
    label->setGeometry(5, 5, 89, 17);
    label->setTransparent(true);
    label->setCaption("Always On Top");
    auto* bare = new TLED(&stage);
    bare->move(120, 30);
    stage.showExposed();
    for (TLED* lamp : std::initializer_list<TLED*>{label, bare}) {
        lamp->setColor(state.color);
        lamp->setLit(state.lit);
        lamp->setEnabled(state.enabled);
    }
    const QImage image = stage.shot();
    // LEDRect is in the label's own coordinates, so its position is added: at a height of 17 the
    // lamp starts at (0, 2) and the cell at (5, 7) of the stage.
    expectCell(image, QPoint(5, 5) + label->LEDRect().topLeft(), state.column, state.row,
               stageColor.rgb());
    expectCell(image, QPoint(120, 30), state.column, state.row, stageColor.rgb());
}

// While enabled, lit picks the column and the colour picks the row. A disabled lamp shows column 0
// of row 3 whether lit or not and whatever its colour.
INSTANTIATE_TEST_SUITE_P(
    AllCells, LampStates,
    ::testing::Values(LampState{true, false, lcRed, 0, 0}, LampState{true, true, lcRed, 1, 0},
                      LampState{true, false, lcGreen, 0, 1}, LampState{true, true, lcGreen, 1, 1},
                      LampState{true, false, lcYellow, 0, 2}, LampState{true, true, lcYellow, 1, 2},
                      LampState{false, true, lcRed, 0, 3},
                      LampState{false, false, lcYellow, 0, 3}));

// A parent that paints something other than its palette colour.
struct PatternedStage : Stage {
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(10, 20, 30)); }
};

TEST(LEDLabel, TransparentShowsTheParentButKeyPixelsTakeItsFlatColour)
{
    PatternedStage stage;
    stage.setAutoFillBackground(false);
    auto* label = new TLEDLabel(&stage);
    label->move(0, 0);
    stage.showExposed();
    EXPECT_FALSE(label->Transparent());
    // The attribute tells Qt that the label covers all its pixels and needs nothing painted
    // beneath. It has to go when the label turns transparent, or the parent would not be drawn
    // below.
    EXPECT_TRUE(label->testAttribute(Qt::WA_OpaquePaintEvent));

    const QPoint captionPixel(60, 8);
    EXPECT_EQ(stage.shot().pixel(captionPixel), stageColor.rgb());

    label->setTransparent(true);
    EXPECT_FALSE(label->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage image = stage.shot();
    EXPECT_EQ(image.pixel(captionPixel), qRgb(10, 20, 30));
    // The key pixels take the palette's window colour and not the (10, 20, 30) painted there.
    expectCell(image, label->LEDRect().topLeft(), 0, 0, stageColor.rgb());
}

TEST(LEDLabel, LayoutFollowsAlignmentAndSize)
{
    struct Case {
        TCaptionAlignment alignment;
        int w, h;
        QRect lamp, caption; // as left, top, width, height
    };
    // The lamp is 12 by 13 and a gap of 3 parts it from the caption. With caRight at 89 wide the
    // caption starts at 12 + 3 = 15 and keeps 89 - 15 = 74. With caTop at 97 by 17 the lamp sits
    // at (97 - 12) / 2 = 42, rounded down, and 17 - 13 = 4, which leaves a caption height of 4 - 3
    // = 1.
    const Case cases[] = {
        {caRight, 89, 17, QRect(0, 2, 12, 13), QRect(15, 0, 74, 17)},
        {caRight, 97, 17, QRect(0, 2, 12, 13), QRect(15, 0, 82, 17)},
        {caLeft, 97, 17, QRect(85, 2, 12, 13), QRect(0, 0, 82, 17)},
        {caTop, 97, 17, QRect(42, 4, 12, 13), QRect(0, 0, 97, 1)},
        {caBottom, 97, 40, QRect(42, 0, 12, 13), QRect(0, 16, 97, 24)},
        // (10 - 13) / 2 is -1: one lamp row above the control, two below.
        {caLeft, 50, 10, QRect(38, -1, 12, 13), QRect(0, 0, 35, 10)},
        {caRight, 50, 10, QRect(0, -1, 12, 13), QRect(15, 0, 35, 10)},
        // (11 - 12) / 2 is 0, not -1.
        {caTop, 11, 30, QRect(0, 17, 12, 13), QRect(0, 0, 11, 14)},
        {caBottom, 11, 30, QRect(0, 0, 12, 13), QRect(0, 16, 11, 14)},
    };
    Stage stage;
    auto* label = new TLEDLabel(&stage);
    EXPECT_EQ(label->size(), QSize(97, 17));
    EXPECT_EQ(label->Alignment(), caRight);
    EXPECT_EQ(label->LEDRect(), QRect(0, 2, 12, 13)); // a fresh label: lamp at the left
    stage.showExposed();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.alignment << " " << c.w << "x" << c.h);
        label->setAlignment(c.alignment);
        label->resize(c.w, c.h);
        EXPECT_EQ(label->size(), QSize(c.w, c.h)); // no size rule for a labelled lamp
        EXPECT_EQ(label->LEDRect(), c.lamp);
        EXPECT_EQ(label->CaptionRect(), c.caption);
    }
}

TEST(LED, ABareLampIsHeldAtTwelveByThirteen)
{
    Stage stage;
    auto* lamp = new TLED(&stage);
    stage.showExposed();
    EXPECT_EQ(lamp->size(), QSize(12, 13));
    lamp->setGeometry(3, 4, 40, 50);
    EXPECT_EQ(lamp->geometry(), QRect(3, 4, 12, 13));
    lamp->setProperty("Height", 5);
    EXPECT_EQ(lamp->size(), QSize(12, 13));
}

TEST(LEDBitmapLife, SharedByAllLampsReleasedByTheLastLoadedAgainByTheNext)
{
    // This holds only if no lamp from an earlier test is still alive.
    ASSERT_EQ(LEDBitmap, nullptr);
    auto first = std::make_unique<TLED>();
    TLEDBitmap* shared = LEDBitmap;
    ASSERT_NE(shared, nullptr);
    auto second = std::make_unique<TLEDLabel>();
    EXPECT_EQ(LEDBitmap, shared);
    EXPECT_EQ(shared->Instances, (std::vector<TLED*>{first.get(), second.get()}));
    // The lamp that loaded the picture goes first, to show that its end does not take the picture
    // with it.
    first.reset();
    EXPECT_EQ(LEDBitmap, shared);
    EXPECT_EQ(shared->Instances, (std::vector<TLED*>{second.get()}));
    second.reset();
    EXPECT_EQ(LEDBitmap, nullptr);

    TLED next;
    ASSERT_NE(LEDBitmap, nullptr);
    EXPECT_EQ(LEDBitmap->Instances, (std::vector<TLED*>{&next}));
    EXPECT_EQ(LEDBitmap->KeyColor | 0xff000000, teal);
    EXPECT_EQ(LEDBitmap->Pics.size(), QSize(24, 52));
}

TEST(LEDLabel, ANewLitOrColourRedrawsOnlyTheLampCellAtOnceThenNotifies)
{
    Stage stage;
    auto* label = new TLEDLabel(&stage);
    label->setGeometry(10, 20, 89, 17);
    label->setTransparent(true);
    label->setCaption("Always On Top");
    stage.showExposed();
    // Paints still due from showing are worked off before the recorders start, or they would be
    // counted below.
    QApplication::processEvents();
    testsupport::PaintRecorder lampPaints(*label);
    testsupport::PaintRecorder stagePaints(stage);
    std::vector<std::size_t> paintsSeenByHandler;
    // The handler notes how many paints had happened when it was called; {1, 2} then shows that
    // each paint came before its notification.
    label->OnChangeState = [&](QObject* sender) {
        EXPECT_EQ(sender, label);
        paintsSeenByHandler.push_back(lampPaints.regions.size());
    };

    label->setLit(true);
    label->setColor(lcYellow);
    // Both drawn before the setter returned, each before its notification.
    ASSERT_EQ(lampPaints.regions.size(), 2u);
    EXPECT_EQ(paintsSeenByHandler, (std::vector<std::size_t>{1, 2}));
    for (const QRegion& region : lampPaints.regions)
        EXPECT_EQ(region, QRegion(label->LEDRect()));
    // A transparent label has the parent painted beneath it. The stage counts in its own
    // coordinates, so the lamp's rectangle moves by the label's position, to (10, 22) here.
    for (const QRegion& region : stagePaints.regions)
        EXPECT_TRUE(QRegion(label->LEDRect().translated(10, 20)).contains(region.boundingRect()));

    // Equal values neither paint nor notify, by setter or by property; the event loop runs so that
    // a queued paint would show up.
    label->setLit(true);
    label->setColor(lcYellow);
    label->setProperty("Lit", true);
    QApplication::processEvents();
    EXPECT_EQ(lampPaints.regions.size(), 2u);
    EXPECT_EQ(paintsSeenByHandler.size(), 2u);

    // The settings file writes the state by its property name.
    EXPECT_TRUE(label->setProperty("Lit", false));
    EXPECT_FALSE(label->Lit());
    EXPECT_EQ(paintsSeenByHandler.size(), 3u);
}

TEST(LEDLabel, EnabledChangesNotifyAndLitWhileDisabledKeepsTheRing)
{
    Stage stage;
    auto* label = new TLEDLabel(&stage);
    label->move(0, 0);
    stage.showExposed();
    label->setLit(true);
    std::vector<bool> enabledSeen;
    // isEnabled is read inside the handler to show that the new state is already in place when it
    // runs.
    label->OnChangeState = [&](QObject*) { enabledSeen.push_back(label->isEnabled()); };

    label->setEnabled(false);
    EXPECT_EQ(enabledSeen, (std::vector<bool>{false}));
    expectCell(stage.shot(), label->LEDRect().topLeft(), 0, 3, stageColor.rgb());
    label->setEnabled(false);
    EXPECT_EQ(enabledSeen.size(), 1u);

    // Each change of Lit notifies even while disabled, 1 + 2 = 3, though the cell drawn stays the
    // same.
    label->setLit(false);
    label->setLit(true);
    EXPECT_EQ(enabledSeen.size(), 3u);
    EXPECT_TRUE(label->Lit());
    expectCell(stage.shot(), label->LEDRect().topLeft(), 0, 3, stageColor.rgb());

    label->setEnabled(true);
    EXPECT_EQ(enabledSeen.size(), 4u);
    EXPECT_TRUE(enabledSeen.back());
    // The lit state set while disabled was kept, so the lamp comes back lit, in the red a new
    // label has.
    expectCell(stage.shot(), label->LEDRect().topLeft(), 1, 0, stageColor.rgb());
}

TEST(LEDLabel, ADoubleClickGivesOneClickAndOneDoubleClick)
{
    Stage stage;
    auto* atop = new TLEDLabel(&stage);
    atop->move(0, 0);
    stage.showExposed();
    int clicks = 0, doubleClicks = 0;
    std::vector<std::pair<platform::MouseButton, int>> downs;
    // Each click flips the lamp, so a second click in the sequence would leave it unlit.
    atop->OnClick = [&](QObject*) {
        ++clicks;
        atop->setLit(!atop->Lit());
    };
    atop->OnDblClick = [&](QObject*) { ++doubleClicks; };
    atop->mouse.OnMouseDown = [&](QObject*, platform::MouseButton b, platform::ShiftState, int x,
                                  int) { downs.emplace_back(b, x); };
    const QPoint at(20, 8);

    // What Qt delivers for a double click: press, release, press, double click, release.
    sendMouse(atop, QEvent::MouseButtonPress, Qt::LeftButton, at);
    sendMouse(atop, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    sendMouse(atop, QEvent::MouseButtonPress, Qt::LeftButton, at);
    sendMouse(atop, QEvent::MouseButtonDblClick, Qt::LeftButton, at);
    sendMouse(atop, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_TRUE(atop->Lit());
    // The sequence has three events with the button going down, but two of them count as mouse
    // downs.
    EXPECT_EQ(downs.size(), 2u);

    // A press released outside the control, or a right click, is no click.
    sendMouse(atop, QEvent::MouseButtonPress, Qt::LeftButton, at);
    sendMouse(atop, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(200, 8));
    sendMouse(atop, QEvent::MouseButtonPress, Qt::RightButton, at);
    sendMouse(atop, QEvent::MouseButtonRelease, Qt::RightButton, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs.back(), std::make_pair(platform::MouseButton::mbRight, 20));
}

namespace {

// A labelled lamp drawn without antialiasing, so that text pixels take exact colours.
struct CaptionStage : Stage {
    TLEDLabel* label = new TLEDLabel(this);
    CaptionStage()
    {
        QFont crisp = font();
        crisp.setPixelSize(11);
        crisp.setStyleStrategy(QFont::NoAntialias);
        label->setFont(crisp);
        label->setFontColor(Qt::black);
        // At (0, 0) label coordinates equal stage coordinates, which the pixel searches below rely
        // on.
        label->move(0, 0);
        showExposed();
    }
    // Pixels of the label that are neither background nor the lamp cell.
    std::set<std::pair<int, int>> ink(QRgb colour)
    {
        const QImage image = shot();
        std::set<std::pair<int, int>> found;
        const QRect lamp = label->LEDRect();
        for (int y = 0; y < label->height(); ++y)
            for (int x = 0; x < label->width(); ++x)
                if (!lamp.contains(x, y) && image.pixel(x, y) == colour)
                    found.insert({x, y});
        return found;
    }
    std::set<std::pair<int, int>> anyInk()
    {
        // Any colour but the stage's counts, so this also finds pixels that a search for one
        // colour would miss.
        std::set<std::pair<int, int>> found;
        const QImage image = shot();
        const QRect lamp = label->LEDRect();
        for (int y = 0; y < label->height(); ++y)
            for (int x = 0; x < label->width(); ++x)
                if (!lamp.contains(x, y) && image.pixel(x, y) != stageColor.rgb())
                    found.insert({x, y});
        return found;
    }
};

} // namespace

TEST(LEDCaption, ADisabledCaptionIsEmbossed)
{
    CaptionStage stage;
    stage.label->setCaption("Always On Top");
    const auto text = stage.ink(qRgb(0, 0, 0));
    ASSERT_FALSE(text.empty());

    stage.label->setEnabled(false);
    const auto shadow = stage.ink(shadowColor.rgb());
    const auto highlight = stage.ink(highlightColor.rgb());
    EXPECT_TRUE(stage.ink(qRgb(0, 0, 0)).empty());
    EXPECT_EQ(shadow, text);
    EXPECT_FALSE(highlight.empty());
    for (auto [x, y] : text) { // the highlight copy lies under the shadow, one down and right
        // A text pixel at (20, 5) asks for highlight at (21, 6), unless the shadow covers that
        // point or the label ends before it.
        if (!text.count({x + 1, y + 1}) && x + 1 < stage.label->width() &&
            y + 1 < stage.label->height()) {
            EXPECT_TRUE(highlight.count({x + 1, y + 1})) << x + 1 << "," << y + 1;
        }
    }
    for (auto [x, y] : highlight)
        EXPECT_TRUE(text.count({x - 1, y - 1})) << x << "," << y;
}

TEST(LEDCaption, OneLineClippedToItsRectangle)
{
    CaptionStage stage;
    stage.label->setGeometry(0, 0, 60, 17);
    stage.label->setAlignment(caLeft);
    stage.label->setCaption("Always On Top, and a long line beyond it");
    // At 60 wide with caLeft the caption gets 60 - 12 - 3 = 45 pixels, too few for this text.
    const QRect caption = stage.label->CaptionRect();
    for (auto [x, y] : stage.anyInk())
        EXPECT_TRUE(caption.contains(x, y)) << x << "," << y;
    expectCell(stage.shot(), stage.label->LEDRect().topLeft(), 0, 0, stageColor.rgb());

    // Tall enough for several lines, the caption still takes one.
    stage.label->setGeometry(0, 0, 60, 80);
    stage.label->setAlignment(caBottom);
    int top = 80, bottom = 0;
    for (auto [x, y] : stage.anyInk()) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Two lines would spread the ink over more than one font height.
    EXPECT_LT(bottom - top, QFontMetrics(stage.label->font()).height());
}

TEST(LEDCaption, AnAmpersandUnderlinesTheNextCharacterAndTwoDrawOne)
{
    CaptionStage stage;
    stage.label->setCaption("H"); // a single letter, so no kerning changes with the mark
    const auto plain = stage.anyInk();
    int lowest = 0;
    for (auto [x, y] : plain)
        lowest = std::max(lowest, y);
    stage.label->setCaption("&H");
    const auto marked = stage.anyInk();
    EXPECT_NE(marked, plain);
    for (auto [x, y] : marked) { // only an underline is added, no ampersand glyph
        if (!plain.count({x, y})) {
            EXPECT_GT(y, lowest) << x << "," << y;
        }
    }

    stage.label->setCaption("&&");
    int left = 1000, right = -1;
    for (auto [x, y] : stage.anyInk()) {
        left = std::min(left, x);
        right = std::max(right, x);
    }
    const int one = QFontMetrics(stage.label->font()).horizontalAdvance('&');
    // This fails when nothing was drawn, as left would still be 1000 and right -1.
    EXPECT_GE(right, left);
    // One and a half glyph widths let a single ampersand pass but not two.
    EXPECT_LT(right - left + 1, one * 3 / 2);
}
