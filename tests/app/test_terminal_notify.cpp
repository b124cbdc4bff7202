#include "tests/support/Folder.h"
#include "tests/support/ProgramProcess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// The desktop's notification service as a stand-in on the test's private session bus: it keeps
// what it is told and never answers, so a program that waited for it would not end.
class StandInNotifications : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notice {
        QString application;
        QString summary;
        QString body;
    };
    std::vector<Notice> received;

public slots:
    uint Notify(const QString& application, uint, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int)
    {
        setDelayedReply(true);
        received.push_back({application, summary, body});
        return 0;
    }
};

class TerminalNotify : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_terminal_notify";
        static char* argv[] = {name, nullptr};
        application = new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                       QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        std::filesystem::copy_file(LETTRIX2000_PATH, programFolder.at("lettrix2000"));
    }
    void TearDown() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    // Runs the program to its end while the stand-in takes calls; its exit status.
    int run(const std::vector<std::string>& arguments, std::size_t noticesAfter)
    {
        std::vector<std::string> words{programFolder.at("lettrix2000")};
        words.insert(words.end(), arguments.begin(), arguments.end());
        testsupport::ProgramProcess started(words, "/", {"DISPLAY="});
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = -2;
        while ((status == -2 || server.received.size() < noticesAfter) &&
               std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            int raw = 0;
            if (status == -2 && waitpid(started.pid(), &raw, WNOHANG) == started.pid())
                status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        return status;
    }

    static inline QCoreApplication* application = nullptr;
    StandInNotifications server;
    const testsupport::TemporaryFolder programFolder{"notify-program"};
    const testsupport::TemporaryFolder folder{"notify-run"};
};

// A run from a file manager's menu tells its outcome, and the names that kept theirs, as text;
// without --notify nothing is said.
TEST_F(TerminalNotify, TheOutcomeIsADesktopNotificationOnlyWhenAsked)
{
    testsupport::writeFilesHoldingTheirNames(folder.path(), {"<i>A.TXT", "<i>a.txt", "B.TXT"});
    EXPECT_EQ(run({"--uppercase", "--dry-run", folder.path()}, 0), 1);
    EXPECT_EQ(run({"--notify", "--lowercase", "--", folder.path()}, 1), 1);
    ASSERT_EQ(server.received.size(), 1U);
    const auto& notice = server.received.front();
    EXPECT_EQ(notice.application, QStringLiteral("Lettrix! 2000"));
    EXPECT_EQ(notice.summary.toStdString(),
              "Renamed 1 of 3 files in " + folder.path() + " to lowercase; 1 kept its name:");
    // The body may be read as markup: a name stays text.
    EXPECT_EQ(notice.body,
              QStringLiteral("&lt;i&gt;A.TXT: a file named &lt;i&gt;a.txt already exists"));
}

} // namespace

#include "test_terminal_notify.moc"
