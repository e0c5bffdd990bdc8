// SPDX-License-Identifier: MIT
// What a save finds at the name it replaces: the options save, the project save and the settings saves
// (Calvane's settings, the recent-files list, the machine settings) leave anything there that is no regular
// file (a pipe, a link to a pipe, a link to a device) as it is and say so, also when it is put there between
// the save's first check and its commit.
#include "../../project/tests/root/RootFixture.h"
#include "ProjectArchive.h"
#include "RegistryReader.h"
#include "SafeReplace.h"
#include "TCheckSum.h"
#include "TOptionen.h"
#include "TOptions.h"
#include "TReOpenList.h"
#include "Tstan.h"

#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// What is at a name, looked at without following a link.
struct NameState {
    bool exists = false;
    mode_t type = 0;
    ino_t inode = 0;
    QString linkTarget;

    static NameState Of(const QString& name)
    {
        NameState state;
        struct stat status { };
        if (::lstat(QFile::encodeName(name).constData(), &status) != 0)
            return state;
        state.exists = true;
        state.type = status.st_mode & S_IFMT;
        state.inode = status.st_ino;
        if (S_ISLNK(status.st_mode))
            state.linkTarget = QFileInfo(name).symLinkTarget();
        return state;
    }
    bool operator==(const NameState& other) const
    {
        return exists == other.exists && type == other.type && inode == other.inode
            && linkTarget == other.linkTarget;
    }
};

// The thing the hook puts at the save's name between its check and its commit.
QString g_swapFrom;
QString g_swapTo;
void SwapBeforeCommit(const std::string&)
{
    if (!g_swapFrom.isEmpty())
        ::rename(QFile::encodeName(g_swapFrom).constData(), QFile::encodeName(g_swapTo).constData());
}

class SaveTargetTest : public RootFixture {
protected:
    SaveTargetTest()
    {
        QDir().mkpath(Path("work"));
        WriteFile(
            Path("work/velm1d.xml"), "<?xml version=\"1.0\"?><VELM1D><MaxCaseID>2</MaxCaseID></VELM1D>");
        TCheckSum list({}, Path("work/~Checksum"));
        list.AddMask(QStringLiteral("*.xml"));
        list.Run();
        m_previousHook = SetReplacementCheckHook(&SwapBeforeCommit);
    }
    ~SaveTargetTest() override
    {
        SetReplacementCheckHook(m_previousHook);
        g_swapFrom.clear();
    }

    void MakeFifo(const QString& name) { ASSERT_EQ(::mkfifo(QFile::encodeName(name).constData(), 0600), 0); }
    void MakeLink(const QString& target, const QString& name)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()), 0);
    }
    // A character device of the test's own, the null device's numbers, in the test's folder.
    bool MakeDevice(const QString& name)
    {
        return ::mknod(QFile::encodeName(name).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    }

    QString UserOptionsName() const { return Path("user/VELM1.cfg"); }

    ReplacementCheckHook m_previousHook = nullptr;
};

} // namespace

TEST_F(SaveTargetTest, ASaveLeavesWhatIsNoRegularFileAtItsNameAndSaysSo)
{
    enum class Kind { Fifo, LinkToFifo, LinkToDevice, SwappedInBeforeTheCommit };
    const struct {
        const char* what;
        Kind kind;
    } kinds[] = {
        { "a pipe", Kind::Fifo },
        { "a link to a pipe", Kind::LinkToFifo },
        { "a link to a device", Kind::LinkToDevice },
        { "a link to a device put in place of the file between the check and the commit",
            Kind::SwappedInBeforeTheCommit },
    };
    enum class Save { Options, Project, CalvaneSettings, RecentFiles, MachineSettings };
    const struct {
        const char* what;
        Save save;
        const char* fileName; // in the case's folder; the options file has its own place
        QByteArray saved; // a file the save would replace, as written before
    } saves[] = {
        { " (options save)", Save::Options, "", {} },
        { " (project save)", Save::Project, "p.v5p", {} },
        { " (Calvane's settings)", Save::CalvaneSettings, "calvane.ini", "[Options]\nRa=0.05\n" },
        { " (recent-files list)", Save::RecentFiles, "QOR-Software.conf",
            "[Software]\nQOR-Software\\VELM5\\ReOpen\\MaxCount=10\nQOR-Software\\VELM5\\ReOpen\\Latest=-"
            "1\n" },
        { " (machine settings)", Save::MachineSettings, "HKEY_LOCAL_MACHINE.ini",
            "[SOFTWARE]\nQOR-Software\\VELM5\\Calvane=calvane.eng\n" },
    };
    const bool root = ::geteuid() == 0;
    int ran = 0;
    for (const auto& kind : kinds) {
        for (const auto& save : saves) {
            const bool options = save.save == Save::Options;
            SCOPED_TRACE(std::string(kind.what) + save.what);
            if ((kind.kind == Kind::LinkToDevice || kind.kind == Kind::SwappedInBeforeTheCommit) && !root)
                continue;
            QTemporaryDir folder(Path("case-XXXXXX"));
            const QDir dir(folder.path());
            const QString name
                = options ? UserOptionsName() : dir.filePath(QString::fromLatin1(save.fileName));
            QFile::remove(name);
            g_swapFrom.clear();
            switch (kind.kind) {
            case Kind::Fifo:
                MakeFifo(name);
                break;
            case Kind::LinkToFifo:
                MakeFifo(dir.filePath(QStringLiteral("pipe")));
                MakeLink(dir.filePath(QStringLiteral("pipe")), name);
                break;
            case Kind::LinkToDevice:
                ASSERT_TRUE(MakeDevice(dir.filePath(QStringLiteral("device"))));
                MakeLink(dir.filePath(QStringLiteral("device")), name);
                break;
            case Kind::SwappedInBeforeTheCommit:
                ASSERT_TRUE(MakeDevice(dir.filePath(QStringLiteral("device"))));
                MakeLink(dir.filePath(QStringLiteral("device")), dir.filePath(QStringLiteral("swap")));
                break;
            }
            if (kind.kind == Kind::SwappedInBeforeTheCommit) {
                // A file a save would replace: options the load read, a project or settings saved before.
                if (options) {
                    Tstan writer;
                    writer.LoadConfiguration(false);
                    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
                } else if (save.save == Save::Project) {
                    QString error;
                    ASSERT_EQ(PackArchive(name, Path("work"), { QStringLiteral("*") }, error), 0);
                } else {
                    WriteFile(name, save.saved);
                }
                g_swapFrom = dir.filePath(QStringLiteral("swap"));
                g_swapTo = name;
            }
            // What the save must leave: what is there now, or what the hook puts there.
            const NameState before = NameState::Of(g_swapFrom.isEmpty() ? name : g_swapFrom);
            const NameState device = NameState::Of(dir.filePath(QStringLiteral("device")));
            const NameState pipe = NameState::Of(dir.filePath(QStringLiteral("pipe")));
            host.messages.clear();

            QString error;
            // What the program said: at the start (the file refused by the door) or by the save.
            QString said;
            switch (save.save) {
            case Save::Options: {
                Tstan state;
                state.LoadConfiguration();
                state.Options().SetSmallInt(TOptionen::fUnitsID, 1);
                EXPECT_FALSE(state.SaveConfiguration(nullptr, false, &error));
                said = host.messages.isEmpty() ? error : host.messages.front().text;
                break;
            }
            case Save::Project:
                EXPECT_NE(PackArchive(name, Path("work"), { QStringLiteral("*") }, error), 0);
                EXPECT_TRUE(error.contains(QFileInfo(name).fileName())) << error.toStdString();
                break;
            case Save::CalvaneSettings: {
                TOptions calvane(QString(), name);
                calvane.Ra = 0.06;
                EXPECT_FALSE(calvane.WriteIni(&error));
                said = calvane.Refused.isEmpty() ? error : calvane.Refused.join(u'\n');
                break;
            }
            case Save::RecentFiles: {
                TReOpenList list(VelmReOpenKey, ReOpenDefaultMaxCount, nullptr, name);
                list.Add(dir.filePath(QStringLiteral("wall.v5p")));
                EXPECT_EQ(list.Files(), QStringList { dir.filePath(QStringLiteral("wall.v5p")) })
                    << "the list goes on in memory";
                error = list.NotSaved();
                said = list.Refused().isEmpty() ? error : list.Refused();
                break;
            }
            case Save::MachineSettings: {
                const ScopedMachineRegistryFile machine(name);
                EXPECT_FALSE(WriteRegistryString(QStringLiteral("Software\\QOR-Software\\VELM5"),
                    QStringLiteral("Calvane"), QStringLiteral("calvane.ger"), &error));
                said = error;
                break;
            }
            }
            if (save.save != Save::Project) {
                // Said naming the file and what is at its name.
                EXPECT_TRUE(said.contains(name)) << said.toStdString();
                EXPECT_TRUE(said.contains(QLatin1String("not a regular file"))) << said.toStdString();
            }
            if (save.save != Save::CalvaneSettings && save.save != Save::RecentFiles)
                EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(NameState::Of(name) == before) << error.toStdString();
            EXPECT_TRUE(NameState::Of(dir.filePath(QStringLiteral("device"))) == device);
            EXPECT_TRUE(NameState::Of(dir.filePath(QStringLiteral("pipe"))) == pipe);
            // Nothing of the save is left beside the name.
            for (const QString& entry :
                QDir(QFileInfo(name).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden))
                EXPECT_FALSE(entry.contains(QLatin1String(".velm-"))) << entry.toStdString();
            QFile::remove(name);
            ++ran;
        }
    }
    if (!root)
        GTEST_SKIP() << "the rows with a device node of the test's own need the rights to make one (root); "
                     << ran << " rows ran";
}
