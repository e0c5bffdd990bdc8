// SPDX-License-Identifier: MIT
// What a save finds at the name it replaces: the options save and the project save leave anything there that
// is no regular file (a pipe, a link to a pipe, a link to a device) as it is and say so, also when it is put
// there between the save's first check and its commit.
#include "../../project/tests/root/RootFixture.h"
#include "ProjectArchive.h"
#include "SafeReplace.h"
#include "TCheckSum.h"
#include "TOptionen.h"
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
    const bool root = ::geteuid() == 0;
    int ran = 0;
    for (const auto& kind : kinds) {
        for (const bool options : { true, false }) {
            SCOPED_TRACE(std::string(kind.what) + (options ? " (options save)" : " (project save)"));
            if ((kind.kind == Kind::LinkToDevice || kind.kind == Kind::SwappedInBeforeTheCommit) && !root)
                continue;
            QTemporaryDir folder(Path("case-XXXXXX"));
            const QDir dir(folder.path());
            const QString name = options ? UserOptionsName() : dir.filePath(QStringLiteral("p.v5p"));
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
                // A file a save would replace: options the load read, or a project saved before.
                if (options) {
                    Tstan writer;
                    writer.LoadConfiguration(false);
                    ASSERT_TRUE(writer.SaveConfiguration(nullptr, false));
                } else {
                    QString error;
                    ASSERT_EQ(PackArchive(name, Path("work"), { QStringLiteral("*") }, error), 0);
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
            if (options) {
                Tstan state;
                state.LoadConfiguration();
                state.Options().SetSmallInt(TOptionen::fUnitsID, 1);
                EXPECT_FALSE(state.SaveConfiguration(nullptr, false, &error));
                // Said at the load or by the save, naming the file.
                const QString said = host.messages.isEmpty() ? error : host.messages.front().text;
                EXPECT_TRUE(said.contains(name)) << said.toStdString();
                EXPECT_TRUE(said.contains(QLatin1String("not a regular file"))) << said.toStdString();
            } else {
                EXPECT_NE(PackArchive(name, Path("work"), { QStringLiteral("*") }, error), 0);
                EXPECT_TRUE(error.contains(QFileInfo(name).fileName())) << error.toStdString();
            }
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
