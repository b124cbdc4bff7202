#include "app/casemain.h"

#include "app/ClickText.h"
#include "app/FolderDrop.h"
#include "app/WorkerRun.h"
#include "browse/FileSys.h"
#include "browse/FolderPaths.h"
#include "browse/NameOrder.h"
#include "components/LED.h"
#include "components/TitleBar.h"
#include "conversion/ConversionRun.h"
#include "conversion/UndoRun.h"
#include "platform/controls/FillLabel.h"
#include "platform/controls/Gauge.h"
#include "platform/controls/GradientButton.h"
#include "platform/controls/GradientPanel.h"
#include "platform/system/CurrentFolder.h"
#include "platform/system/Exception.h"
#include "platform/system/Executable.h"
#include "platform/system/FileExists.h"
#include "platform/system/OpenFolder.h"
#include "platform/system/UserFolders.h"
#include "platform/window/Colors.h"
#include "platform/window/EnterClicks.h"
#include "platform/window/ErrorBox.h"
#include "platform/window/RadioButton.h"
#include "platform/window/TrayIcon.h"
#include "settings/Placement.h"
#include "settings/SettingsFileName.h"
#include "settings/UndoJournalName.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

using namespace platform;

TForm1* Form1 = nullptr;
std::string ExeFolder;
int PressX = 0;
int PressY = 0;

namespace {

const QString windowCaption = QStringLiteral("Lettrix! 2000 ");

// A design font: the face by name, the height in pixels as the design gives it.
QFont designFont(const char* face, int pixelHeight, bool bold = false)
{
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

GradientFill letterFill(const QColor& from, const QColor& to, GradientStyle style)
{
    return {from, to, 236, style};
}

FillLabel* brandLabel(QWidget* parent, const QRect& bounds, const QString& caption, int posY,
                      const QFont& font, const GradientFill& fill)
{
    auto* label = new FillLabel(parent);
    label->setGeometry(bounds);
    label->setCaption(caption);
    label->setAngle(90);
    label->setPosY(posY);
    label->setFont(font);
    label->setFill(fill);
    return label;
}

GradientButton* stripButton(QWidget* parent, const QRect& bounds, const QString& caption,
                            ButtonLayout layout, const QColor& light, const QColor& shadow)
{
    auto* button = new GradientButton(parent);
    button->setGeometry(bounds);
    button->setCaption(caption);
    button->setLayout(layout);
    button->setFont(designFont("MS Sans Serif", 11, true));
    button->setFontColor(clWindowText());
    button->setLightColor(light);
    button->setShadowColor(shadow);
    return button;
}

// A slot that runs a handler as the controls run theirs: an error goes to the error box.
std::function<void()> handledSlot(std::function<void()> handler)
{
    return [handler = std::move(handler)] { runHandled(handler); };
}

} // namespace

std::string exeFolderOf(const std::string& executablePath)
{
    const auto slash = executablePath.rfind('/');
    return slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
}

TForm1::TForm1(QWidget* parent) : Form(parent)
{
    Form1 = this;
    setMainForm(true);
    setObjectName(QStringLiteral("Form1"));
    // As designed, the window is wider than its two panels; the creation handler closes the gap.
    setClientWidth(339);
    setClientHeight(252);
    QPalette face = palette();
    face.setColor(QPalette::Window, clBtnFace());
    setPalette(face);
    setFont(designFont("MS Sans Serif", 11));
    setContextMenuPolicy(Qt::CustomContextMenu);

    createStrip();
    createWorkPanel();
    // The tree and the list have read the start folder; as the current directory it would keep
    // its volume busy, and a viewer started later would inherit it.
    setCurrentFolder("/");
    createComponents();
    bindEvents();
    finishLoading();
}

void TForm1::createStrip()
{
    GradPan1 = new GradientPanel(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setGeometry(0, 0, 35, 252);
    GradPan1->setFixedWidth(35);
    GradPan1->setCaption(QStringLiteral(" "));
    GradPan1->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    GradPan1->setFillMode(PanelFill::tmGradient);
    GradPan1->setGradient({clBlack, clGreen, 230, GradientStyle::gstVertical});
    GradPan1->setBevel(BevelMode::bmStandard);
    GradPan1->setFont(designFont("MS Sans Serif", 11));
    GradPan1->setFontColor(clWindowText());
    GradPan1->setFocusPolicy(Qt::TabFocus);
    GradPan1->setAccessibleName(QStringLiteral("Brand strip"));

    const GradientFill brandFill = letterFill(clLime, clYellow, GradientStyle::gstVertical);
    b1 = brandLabel(GradPan1, {0, 116, 26, 134}, QStringLiteral("O R V O S O F T"), 132,
                    designFont("Times New Roman", 21, true), brandFill);
    b1->setObjectName(QStringLiteral("b1"));
    b2 = brandLabel(GradPan1, {20, 121, 16, 118}, QStringLiteral("by the Lettrix team"), 116,
                    designFont("Times New Roman", 11), brandFill);
    b2->setObjectName(QStringLiteral("b2"));
    title = brandLabel(GradPan1, {14, 2, 20, 110}, QString(), 108,
                       designFont("Times New Roman", 16, true),
                       letterFill(clOlive, clWhite, GradientStyle::gstHorizontal));
    title->setObjectName(QStringLiteral("title"));
}

void TForm1::createWorkPanel()
{
    mp1 = new GradientPanel(this);
    mp1->setObjectName(QStringLiteral("mp1"));
    mp1->setGeometry(35, 0, 296, 252);
    mp1->setFixedWidth(296); // aligned left until the creation handler lets it fill the window
    mp1->setCaption(QStringLiteral("  "));
    mp1->setFillMode(PanelFill::tmPlain);
    mp1->setColor(clBtnFace());
    mp1->setBevel(BevelMode::bmCustom);
    mp1->setFont(designFont("MS Sans Serif", 11));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(GradPan1);
    row->addWidget(mp1);
    row->addStretch(0);

    atop = new components::TLEDLabel(mp1);
    atop->setObjectName(QStringLiteral("atop"));
    atop->setGeometry(204, 231, 89, 17);
    atop->setCaption(QStringLiteral("Always On Top"));
    atop->setToolTip(QStringLiteral("Always on top"));
    atop->setFont(designFont("MS Sans Serif", 11));
    atop->setFontColor(clBlack);
    atop->setParentFont(false);
    atop->setTransparent(true);
    atop->setFocusPolicy(Qt::TabFocus);

    tbar = stripButton(mp1, {0, 0, 176, 21}, QStringLiteral("[Orvo Utilities]"),
                       ButtonLayout::blGlyphRight, clBtnHighlight(), clBtnShadow());
    tbar->setObjectName(QStringLiteral("tbar"));
    tbar->setSpacing(2);
    tbar->setEnabled(false);
    tbar->setFocusPolicy(Qt::NoFocus);
    // The strip never acts as a button; a press on it is a press on the panel below.
    tbar->setAttribute(Qt::WA_TransparentForMouseEvents);
    mbtn = stripButton(mp1, {176, 0, 21, 21}, QStringLiteral("_"), ButtonLayout::blGlyphTop,
                       clBtnShadow(), clBtnHighlight());
    mbtn->setObjectName(QStringLiteral("mbtn"));
    mbtn->setAccessibleName(QStringLiteral("Hide to tray"));
    xbtn = stripButton(mp1, {197, 0, 21, 21}, QStringLiteral("X"), ButtonLayout::blGlyphTop,
                       clBtnHighlight(), clBtnShadow());
    xbtn->setObjectName(QStringLiteral("xbtn"));
    xbtn->setAccessibleName(QStringLiteral("Close"));

    prg = new Gauge(mp1);
    prg->setObjectName(QStringLiteral("prg"));
    prg->setGeometry(2, 233, 195, 16);
    prg->setBackColor(clBlack);
    prg->setForeColor(clYellow);
    prg->setMaxValue(0);
    prg->setProgress(0);
    prg->setAccessibleName(QStringLiteral("Progress"));

    upper = new RadioButton(QStringLiteral("UPPERCASE"), mp1);
    upper->setObjectName(QStringLiteral("upper"));
    upper->setGeometry(149, 211, 79, 17);
    upper->setFont(designFont("Small Fonts", 9));
    lower = new RadioButton(QStringLiteral("lowercase"), mp1);
    lower->setObjectName(QStringLiteral("lower"));
    lower->setGeometry(149, 196, 72, 17);
    lower->setCheckedState(true);

    Button1 = new QPushButton(QStringLiteral("Lettrix!"), mp1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(233, 198, 60, 25);
    clickOnEnter(Button1);

    dlx = new TDirectoryTree(mp1);
    dlx->setObjectName(QStringLiteral("dlx"));
    dlx->setAccessibleName(QStringLiteral("Folders"));
    dlx->setGeometry(0, 22, 147, 208);
    flx = new TFileList(mp1);
    flx->setObjectName(QStringLiteral("flx"));
    flx->setAccessibleName(QStringLiteral("Files"));
    flx->setGeometry(148, 22, 144, 167);
    flx->setFont(designFont("Small Fonts", 9));
    dlx->setFileList(flx);

    setTabOrder(GradPan1, upper);
    setTabOrder(upper, lower);
    setTabOrder(lower, Button1);
    setTabOrder(Button1, dlx);
    setTabOrder(dlx, flx);
    // The painted controls come last, so the designed order of the others stays as it was.
    setTabOrder(flx, atop);
    setTabOrder(atop, mbtn);
    setTabOrder(mbtn, xbtn);
}

void TForm1::createComponents()
{
    options = new settings::TFormStorage(this);
    options->setObjectName(QStringLiteral("options"));
    options->IniSection = QStringLiteral("MAIN");
    options->Options = {settings::fpPosition};
    options->setPreventResize(true);
    options->StoredProps = {QStringLiteral("lower.Checked"), QStringLiteral("upper.Checked"),
                            QStringLiteral("atop.Lit")};

    tic = new TrayIcon(this);
    tic->setObjectName(QStringLiteral("tic"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    UndoLastRun1 = PopupMenu1->addAction(QStringLiteral("Undo Last Run"));
    UndoLastRun1->setObjectName(QStringLiteral("UndoLastRun1"));
    UndoLastRun1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    UndoLastRun1->setEnabled(false);
    // The shortcut works on the window, not only while the menu is open.
    addAction(UndoLastRun1);
    ExitModule1 = PopupMenu1->addAction(QStringLiteral("Exit Module"));
    ExitModule1->setObjectName(QStringLiteral("ExitModule1"));
    tic->setPopupMenu(PopupMenu1);

    Titlebar1 = new components::TTitlebar(this);
    Titlebar1->setObjectName(QStringLiteral("Titlebar1"));
    Titlebar1->setVisible(false);

    // A folder dropped on the window is shown as the folder argument is; never during a run,
    // which holds the tree still.
    new app::FolderDrop(
        this, [this] { return !running_; },
        [this](const std::string& folder) { dlx->selectFolder(folder); });
}

void TForm1::bindEvents()
{
    OnCreate = std::bind_front(&TForm1::FormCreate, this);
    OnShow = std::bind_front(&TForm1::FormShow, this);
    OnHide = std::bind_front(&TForm1::FormHide, this);
    OnActivate = std::bind_front(&TForm1::FormActivate, this);
    OnDeactivate = std::bind_front(&TForm1::FormDeactivate, this);
    OnResize = std::bind_front(&TForm1::FormResize, this);
    OnClose = std::bind_front(&TForm1::FormClose, this);

    MouseEvents drag;
    drag.OnMouseDown = std::bind_front(&TForm1::FormMouseDown, this);
    drag.OnMouseMove = std::bind_front(&TForm1::FormMouseMove, this);
    for (MouseSurface* surface :
         std::initializer_list<MouseSurface*>{this, GradPan1, b1, b2, title, mp1, tbar})
        surface->mouse = drag;

    atop->OnClick = std::bind_front(&TForm1::atopClick, this);
    mbtn->OnMouseEnter = std::bind_front(&TForm1::mbtnMouseEnter, this);
    mbtn->OnMouseLeave = std::bind_front(&TForm1::mbtnMouseLeave, this);
    mbtn->OnClick = std::bind_front(&TForm1::mbtnClick, this);
    xbtn->OnMouseEnter = std::bind_front(&TForm1::xbtnMouseEnter, this);
    xbtn->OnMouseLeave = std::bind_front(&TForm1::xbtnMouseLeave, this);
    xbtn->OnClick = std::bind_front(&TForm1::ExitModule1Click, this);
    tic->OnClick = std::bind_front(&TForm1::ticClick, this);
    tic->OnTrayLost = std::bind_front(&TForm1::ticTrayLost, this);
    connect(UndoLastRun1, &QAction::triggered, this,
            handledSlot(std::bind_front(&TForm1::UndoLastRun1Click, this, UndoLastRun1)));
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::updateUndoItem);
    connect(ExitModule1, &QAction::triggered, this,
            handledSlot(std::bind_front(&TForm1::ExitModule1Click, this, ExitModule1)));
    connect(Button1, &QPushButton::clicked, this,
            handledSlot(std::bind_front(&TForm1::Button1Click, this, Button1)));
    connect(flx, &TFileList::filesChanged, this, &TForm1::describeClick);
    connect(lower, &QAbstractButton::toggled, this, &TForm1::describeClick);
    connect(upper, &QAbstractButton::toggled, this, &TForm1::describeClick);
    describeClick();
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
}

void TForm1::FormCreate(QObject*)
{
    setTop(0);
    setLeft(0);
    setClientWidth(mp1->width() + GradPan1->width());
    setClientHeight(mp1->height());
    mp1->setMinimumWidth(0);
    mp1->setMaximumWidth(QWIDGETSIZE_MAX);
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(mp1, 1);
    setWindowIcon(QApplication::windowIcon());
    tic->setIcon(QApplication::windowIcon());
    ExeFolder = exeFolderOf(executablePath());
    setWindowTitle(windowCaption);
    title->setCaption(windowCaption);
    title->move(title->x(), 0);
    title->move(GradPan1->width() - title->width() - 2, title->y());
    options->IniFileName = settings::settingsFilePath(ExeFolder, executablePath());
    updateUndoItem();
    options->RestoreSettings();
    topchk();
}

std::string TForm1::journalFile() const
{
    return settings::undoJournalPath(options->IniFileName, configHome(), stateHome());
}

void TForm1::updateUndoItem()
{
    UndoLastRun1->setEnabled(!running_ && fileExists(journalFile()));
}

void TForm1::topchk()
{
    setStaysOnTop(atop->Lit());
}

void TForm1::atopClick(QObject*)
{
    atop->setLit(!atop->Lit());
    topchk();
}

void TForm1::FormActivate(QObject*)
{
    topchk();
}

void TForm1::FormDeactivate(QObject*)
{
    topchk();
}

void TForm1::FormShow(QObject*)
{
    tic->setActive(false);
    setTaskbarEntryVisible(true);
    topchk();
}

void TForm1::FormHide(QObject*)
{
    tic->setActive(true);
    setTaskbarEntryVisible(false);
}

void TForm1::mbtnClick(QObject*)
{
    // Without a notification area a hidden window could never come back.
    if (trayAvailable())
        hide();
    else
        showMinimized();
}

void TForm1::ticClick(QObject*, MouseButton, ShiftState, int, int)
{
    show();
    bringToFront();
}

// Without the notification area a hidden window could never come back.
void TForm1::ticTrayLost(QObject*)
{
    show();
    bringToFront();
}

void TForm1::ExitModule1Click(QObject*)
{
    close();
}

void TForm1::xbtnMouseEnter(QObject* Sender)
{
    static_cast<GradientButton*>(Sender)->setFontColor(clRed);
}

void TForm1::xbtnMouseLeave(QObject* Sender)
{
    static_cast<GradientButton*>(Sender)->setFontColor(clBlack);
}

void TForm1::mbtnMouseEnter(QObject* Sender)
{
    static_cast<GradientButton*>(Sender)->setFontColor(clBlue);
}

void TForm1::mbtnMouseLeave(QObject* Sender)
{
    static_cast<GradientButton*>(Sender)->setFontColor(clBlack);
}

void TForm1::FormMouseDown(QObject*, MouseButton, ShiftState, int X, int Y)
{
    PressX = X;
    PressY = Y;
}

void TForm1::FormMouseMove(QObject*, ShiftState Shift, int X, int Y)
{
    if (Shift != ssLeft || startSystemMove())
        return;
    setLeft(Left() + X - PressX);
    setTop(Top() + Y - PressY);
}

void TForm1::FormResize(QObject*)
{
    b1->move(b1->x(), ClientHeight() - b1->height() - 2);
    b2->move(b2->x(), b1->y() + 15);
    xbtn->move(mp1->width() - xbtn->width() - 2, xbtn->y());
    mbtn->move(xbtn->x() - mbtn->width(), mbtn->y());
    tbar->resize(mbtn->x(), tbar->height());
    atop->move(mp1->width() - atop->width() - 1, atop->y());
    atop->move(atop->x(), mp1->height() - atop->height() - 1);
}

void TForm1::FormClose(QObject*, CloseAction& Action)
{
    if (running_) {
        closeAfterRun_ = true;
        Action = CloseAction::caNone;
        return;
    }
    options->SaveSettings();
}

// While a run goes on the window stays alive, but what would change the run is disabled, and
// the tree and the list leave the folder and the names as they are. The focus that disabling
// moved on comes back. A close asked for meanwhile is carried out once the run has ended, also
// where it ended in an error.
class TForm1::RunScope {
public:
    explicit RunScope(TForm1& form) : form_(form), focused_(form.focusWidget())
    {
        form_.running_ = true;
        form_.updateUndoItem();
        form_.dlx->holdForRun();
        for (QWidget* control : controls())
            control->setEnabled(false);
        movedTo_ = form_.focusWidget();
    }
    ~RunScope()
    {
        for (QWidget* control : controls())
            control->setEnabled(true);
        if (focused_ && form_.focusWidget() == movedTo_)
            focused_->setFocus();
        form_.dlx->releaseAfterRun();
        form_.running_ = false;
        form_.updateUndoItem();
        if (form_.closeAfterRun_.exchange(false))
            QTimer::singleShot(0, &form_, &QWidget::close);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    std::array<QWidget*, 5> controls() const
    {
        return {form_.Button1, form_.upper, form_.lower, form_.dlx, form_.flx};
    }

    TForm1& form_;
    QPointer<QWidget> focused_;
    QPointer<QWidget> movedTo_;
};

void TForm1::describeClick()
{
    Button1->setAccessibleDescription(app::clickDescription(dlx->FolderPath(), flx->Items().size(),
                                                            flx->readError(), lower->isChecked()));
}

// A run or an undo as the window goes through both: the guard, and the run on its worker while
// the window stays alive and shows the gauge; then the repaint, the reload and the gauge back,
// and once the guard is gone, the one box.
template <class Work> void TForm1::runInWindow(Work& work)
{
    std::optional<QString> error;
    bool closing = false;
    {
        const RunScope scope(*this);
        app::RunProgress progress;
        progress.starting = [this](std::size_t files) {
            prg->setMaxValue(static_cast<int>(files));
        };
        progress.progressed = [this](std::size_t done) {
            prg->setProgress(static_cast<int>(done));
        };
        try {
            // A close or a session's end stops it after the file in hand, also while a line
            // waits for a hung viewer.
            app::runOnWorker([&work](const conversion::RunHooks& hooks) { work.run(hooks); },
                             [this] { return closeAfterRun_.load(); }, progress);
        } catch (const Exception& stopped) {
            // The trace viewer could not be started, the journal could not be written or read:
            // it ends, and its box also names the files that kept their names before.
            error = stopped.message();
        }
        flx->repaint();
        flx->ReloadFiles();
        prg->setProgress(0);
        closing = closeAfterRun_;
    }
    const conversion::RunFailures& failures = work.failures();
    const QString details = failures.empty() ? QString() : failures.details();
    if (error)
        showErrorBox(*error, details);
    // A close asked for during the run is not held up by a box that waits for an answer.
    else if (!failures.empty() && !closing)
        showErrorBox(failures.summary(), details);
}

void TForm1::Button1Click(QObject*)
{
    // With no folder chosen there is nothing the names could be renamed in. Assistive tools
    // press the button without input events, so a run can be asked for during one.
    if (!dlx->FolderPath() || running_)
        return;
    if (flx->readError()) {
        showErrorBox(app::unreadableFolderRunText(flx->folder(), flx->readError()));
        return;
    }
    // The tree, the list and the case choice are disabled and keep still until the run ends,
    // so what they hold is read once; each file's trace line and rename still agree with the
    // window.
    const std::string folder = *dlx->FolderPath();
    const conversion::RunFolder opened{folder, openFolder(browse::enterablePath(folder))};
    conversion::ConversionRun run(opened, flx->Items(), lower->isChecked(), journalFile(),
                                  flx->listedInodes());
    runInWindow(run);
}

void TForm1::UndoLastRun1Click(QObject*)
{
    if (running_)
        return;
    // The folder shown may be the journal's, moved or renamed since.
    conversion::UndoRun undo(journalFile(), dlx->FolderPath());
    runInWindow(undo);
}
