// SPDX-License-Identifier: MIT
// The module factory: registration lines, shared modules counted by requesters, the sorted live list and
// the version a module takes over from its data.
#include "TVELMModule.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A module that counts its instances and records nothing else.
class CountedModule : public TVELMModule {
public:
    // The count is static, so it covers the instances of this class in one test together, whether
    // a factory or the test itself made them.
    CountedModule() { ++alive; }
    ~CountedModule() override
    {
        // ClassName() can still be asked here: the base part, which holds the name, is destroyed
        // only after this body has run. The name goes to a static list because the tests read it
        // when the modules are gone.
        --alive;
        freedOrder.push_back(ClassName());
    }
    void AfterCreate() override { ++afterCreateCalls; }
    void Close(int, int) override { }
    int ShowIn(QObject*) override { return 0; }
    int ShowModal() override { return 1; }
    void Update() override { }

    int afterCreateCalls = 0;
    static inline int alive = 0;
    static inline QStringList freedOrder;
};

class ModuleFactoryTest : public ::testing::Test {
protected:
    // The statics outlive a fixture, so a count or name left by one test would spoil the next. The
    // factory needs no such reset, since each test gets a new fixture object.
    void SetUp() override
    {
        CountedModule::alive = 0;
        CountedModule::freedOrder.clear();
    }
    TVELMModuleFactory factory;
    // Declared after the factory on purpose: members are destroyed in reverse order, so the
    // installation is undone before the factory it points to goes away.
    ScopedModuleFactory scoped { factory };
};

// A data object with a version, as the climate sides have.
struct VersionedData {
    // There is no common base class; having a Version() method is all that sets this type apart
    // from the plain int used as data below.
    int Version() const { return 42; }
};

} // namespace

TEST_F(ModuleFactoryTest, RegistrationLinesNumberTheNamesBeforeTheCall)
{
    RegisterModule<CountedModule>(QStringLiteral("TClimateDialog"));
    RegisterModule<CountedModule>(QStringLiteral("TOther"));
    EXPECT_EQ(factory.RegisteredNames(),
        QStringList({ QStringLiteral("TClimateDialog=Module0"), QStringLiteral("TOther=Module1") }));

    // Registering a name again keeps one line for it, with the number of names before the call.
    RegisterModule<CountedModule>(QStringLiteral("tclimatedialog"));
    // Two names were known before the third call, hence Module2. The line keeps its first place in
    // the list but takes the spelling of the latest call.
    EXPECT_EQ(factory.RegisteredNames(),
        QStringList({ QStringLiteral("tclimatedialog=Module2"), QStringLiteral("TOther=Module1") }));
}

TEST_F(ModuleFactoryTest, RequestersShareOneModuleUntilTheLastRelease)
{
    RegisterModule<CountedModule>(QStringLiteral("TClimateDialog"));

    TVELMModule* first = factory.GetModule(QStringLiteral("TClimateDialog"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->ClassName(), QStringLiteral("TClimateDialog"));
    // The cast holds because CountedModule is the class registered under this name. AfterCreate
    // has run once by the time GetModule returns.
    EXPECT_EQ(static_cast<CountedModule*>(first)->afterCreateCalls, 1);

    // Other letter case finds the live module.
    TVELMModule* second = factory.GetModule(QStringLiteral("tclimateDIALOG"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(CountedModule::alive, 1);
    EXPECT_EQ(static_cast<CountedModule*>(first)->afterCreateCalls, 1);

    // The count falls from 2 to 1, so the module stays alive for the other requester.
    // ReleaseModule takes the caller's variable by reference, which is how it can clear it on the
    // last release.
    factory.ReleaseModule(second);
    EXPECT_EQ(second, first) << "the variable is cleared only when the module is freed";
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(factory.LiveModules().size(), 1u);

    factory.ReleaseModule(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(CountedModule::alive, 0);
    EXPECT_TRUE(factory.LiveModules().empty());

    // A released class can be requested again.
    TVELMModule* again = factory.GetModule(QStringLiteral("TClimateDialog"));
    // Freeing the module left its registration in place, and the new one starts again at a count
    // of 1. It is not released here; the factory frees it when the fixture ends.
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->RefCount(), 1);
}

TEST_F(ModuleFactoryTest, UnknownNamesAndForeignModules)
{
    EXPECT_EQ(factory.GetModule(QStringLiteral("TClimateDialog")), nullptr);
    // A registered creator may hand back an empty pointer. The request then gives null, as for an
    // unregistered name, and must leave no entry in the live list.
    RegisterModule(QStringLiteral("TNoModule"), [] { return std::unique_ptr<TVELMModule>(); });
    EXPECT_EQ(factory.GetModule(QStringLiteral("TNoModule")), nullptr);
    EXPECT_TRUE(factory.LiveModules().empty());

    TVELMModule* none = nullptr;
    factory.ReleaseModule(none);
    // This module lives on the stack and was never given to the factory. A release must neither
    // delete it nor lower its count nor clear the variable; deleting it would free memory that was
    // not allocated on its own.
    CountedModule foreign;
    TVELMModule* pointer = &foreign;
    factory.ReleaseModule(pointer);
    EXPECT_EQ(pointer, &foreign);
    EXPECT_EQ(foreign.RefCount(), 1);
}

TEST_F(ModuleFactoryTest, LiveListIsSortedWithoutRegardToCaseAndFreedFromTheEnd)
{
    // The mixed case matters: a plain comparison of character codes puts capitals first, so
    // "talpha" would come last instead of first.
    for (const char* name : { "TZeta", "talpha", "TMiddle", "TBeta" })
        RegisterModule<CountedModule>(QLatin1String(name));
    for (const char* name : { "TZeta", "talpha", "TMiddle", "TBeta" })
        ASSERT_NE(factory.GetModule(QLatin1String(name)), nullptr);

    QStringList order;
    for (TVELMModule* module : factory.LiveModules())
        order.append(module->ClassName());
    EXPECT_EQ(order,
        QStringList({ QStringLiteral("talpha"), QStringLiteral("TBeta"), QStringLiteral("TMiddle"),
            QStringLiteral("TZeta") }));

    // For a name that is found, position is its index; for one that is not, it is the index where
    // it would be inserted. "TC" falls between "TBeta" at 1 and "TMiddle" at 2 and gives 2, while
    // "TZz" sorts behind "TZeta" and gives 4, the size of the list.
    struct Probe {
        const char* name;
        bool found;
        int position;
    } probes[] = {
        { "TALPHA", true, 0 },
        { "tmiddle", true, 2 },
        { "TZeta", true, 3 },
        { "A", false, 0 },
        { "TC", false, 2 },
        { "TZz", false, 4 },
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        // No probe expects -1, so a FindModule that left the position unset would fail the check
        // below.
        int position = -1;
        EXPECT_EQ(factory.FindModule(QLatin1String(p.name), position), p.found);
        EXPECT_EQ(position, p.position);
    }

    factory.FreeAllModules();
    EXPECT_EQ(CountedModule::alive, 0);
    EXPECT_EQ(CountedModule::freedOrder, QStringList({ "TZeta", "TMiddle", "TBeta", "talpha" }));
    EXPECT_TRUE(factory.LiveModules().empty());
}

TEST_F(ModuleFactoryTest, AddedModulesJoinTheSortedListAndTheFactoryFreesThemAtItsEnd)
{
    {
        // The factory has a block of its own so that its destructor runs before the last check of
        // the live count.
        TVELMModuleFactory local;
        auto module = std::make_unique<CountedModule>();
        // The name has to be set before AddModule, because the list is sorted by it.
        module->SetClassName(QStringLiteral("TLate"));
        local.AddModule(std::move(module));
        auto early = std::make_unique<CountedModule>();
        early->SetClassName(QStringLiteral("TEarly"));
        local.AddModule(std::move(early));
        ASSERT_EQ(local.LiveModules().size(), 2u);
        EXPECT_EQ(local.LiveModules()[0]->ClassName(), QStringLiteral("TEarly"));
        // "TLate" was never registered, so GetModule can only have found the added module. That
        // one entered with a count of 1, and this request makes it 2. The factory's end frees it
        // even so, although nobody released it.
        EXPECT_EQ(local.GetModule(QStringLiteral("tlate"))->RefCount(), 2);
        EXPECT_EQ(CountedModule::alive, 2);
    }
    EXPECT_EQ(CountedModule::alive, 0);
}

TEST_F(ModuleFactoryTest, InstalledFactoryIsTheOneInUse)
{
    EXPECT_EQ(&GetModuleFactory(), &factory);
    {
        TVELMModuleFactory inner;
        // Installations nest: the inner one hides the fixture's factory and puts it back at the
        // end of the block.
        ScopedModuleFactory scopedInner(inner);
        EXPECT_EQ(&GetModuleFactory(), &inner);
    }
    EXPECT_EQ(&GetModuleFactory(), &factory);
}

TEST_F(ModuleFactoryTest, DataKeepsItsTypeAndVersion)
{
    CountedModule module;
    module.SetVersion(7);

    module.AssignVersion(ModuleData(std::make_shared<int>(5)));
    EXPECT_EQ(module.Version(), 7) << "data without a version leaves the module's";

    auto versioned = std::make_shared<VersionedData>();
    const ModuleData data(versioned);
    module.AssignVersion(data);
    EXPECT_EQ(module.Version(), 42);

    module.SetData(data);
    EXPECT_EQ(module.Data().As<VersionedData>(), versioned);
    // Asking for another type than the stored one gives null, not a reinterpreted pointer.
    EXPECT_EQ(module.Data().As<int>(), nullptr);
    versioned.reset();
    ASSERT_NE(module.Data().As<VersionedData>(), nullptr) << "the module holds a counted reference";
    EXPECT_EQ(module.Data().Version(), 42);

    EXPECT_FALSE(ModuleData());
    EXPECT_FALSE(ModuleData().HasVersion());
}
