#pragma once

#include "platform/window/Form.h"

#include <atomic>
#include <string>

class QMenu;
class QAction;
class QPushButton;

namespace platform {
class FillLabel;
class Gauge;
class GradientButton;
class GradientPanel;
class RadioButton;
class TrayIcon;
} // namespace platform
namespace components {
class TLEDLabel;
class TTitlebar;
} // namespace components
namespace settings {
class TFormStorage;
}
class TDirectoryTree;
class TFileList;

// The program's one window: the left strip, the title strip with its buttons, the folder tree,
// the file list, the case choice, the button and the gauge.
class TForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    settings::TFormStorage* options;
    platform::TrayIcon* tic;
    QMenu* PopupMenu1;
    QAction* UndoLastRun1;
    QAction* ExitModule1;
    platform::GradientPanel* GradPan1;
    platform::FillLabel* b1;
    platform::FillLabel* b2;
    platform::FillLabel* title;
    components::TTitlebar* Titlebar1;
    platform::GradientPanel* mp1;
    components::TLEDLabel* atop;
    platform::GradientButton* tbar;
    platform::GradientButton* mbtn;
    platform::GradientButton* xbtn;
    platform::RadioButton* upper;
    platform::RadioButton* lower;
    QPushButton* Button1;
    platform::Gauge* prg;
    TDirectoryTree* dlx;
    TFileList* flx;

    // Event handlers, bound as the window's design binds them.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormHide(QObject* Sender);
    void FormActivate(QObject* Sender);
    void FormDeactivate(QObject* Sender);
    void FormResize(QObject* Sender);
    void FormClose(QObject* Sender, platform::CloseAction& Action);
    void FormMouseDown(QObject* Sender, platform::MouseButton Button, platform::ShiftState Shift,
                       int X, int Y);
    void FormMouseMove(QObject* Sender, platform::ShiftState Shift, int X, int Y);
    void atopClick(QObject* Sender);
    void mbtnClick(QObject* Sender);
    void mbtnMouseEnter(QObject* Sender);
    void mbtnMouseLeave(QObject* Sender);
    void xbtnMouseEnter(QObject* Sender);
    void xbtnMouseLeave(QObject* Sender);
    void UndoLastRun1Click(QObject* Sender);
    void ExitModule1Click(QObject* Sender);
    void ticClick(QObject* Sender, platform::MouseButton Button, platform::ShiftState Shift, int X,
                  int Y);
    void ticTrayLost(QObject* Sender);
    void Button1Click(QObject* Sender);

    // Applies the always-on-top state of the lamp to the window's stacking order.
    void topchk();

private:
    class RunScope;

    void createStrip();
    void createWorkPanel();
    void createComponents();
    void bindEvents();
    // The button's accessible description follows the folder, its files and the case chosen.
    void describeClick();
    template <class Work> void runInWindow(Work& work);
    // "Undo Last Run" can be chosen while a journal is there and nothing runs.
    void updateUndoItem();
    // Where runs keep their journal: by the settings file.
    std::string journalFile() const;

    bool running_ = false;
    // A close during a run: the run stops after the file in hand, then the window closes. Read
    // by the run's worker.
    std::atomic<bool> closeAfterRun_ = false;
};

// The one main window; set before its creation handler runs.
extern TForm1* Form1;

// The folder of the running executable, ending in "/"; set by the creation handler.
extern std::string ExeFolder;

// The press point of a window drag, in the coordinates of the pressed control.
extern int PressX;
extern int PressY;

// The folder part of an executable path: up to and including its last "/".
std::string exeFolderOf(const std::string& executablePath);
