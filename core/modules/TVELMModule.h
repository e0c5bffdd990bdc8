// SPDX-License-Identifier: MIT
// Module and dialog registry: modules created by class name through one process-wide factory, which hands
// the same module to every requester and frees it when the last one releases it.
#pragma once

#include "ScopedInstall.h"

#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

class QObject;
class ModuleData;

// What modules and the data objects they edit share: a version number that a module can take over from
// its data.
class IVELMModule {
public:
    virtual ~IVELMModule() = default;
    virtual int Version() const = 0;
    // Takes over the version of the source when it has one.
    virtual void AssignVersion(const ModuleData& source) = 0;
};

// The data object a module edits: a shared object of any type (the last holder frees it), readable back
// as its own type, with its version when the type answers Version().
class ModuleData {
public:
    ModuleData() = default;
    template <class T>
    ModuleData(std::shared_ptr<T> object) // NOLINT: implicit, like the pointer it holds
        : m_object(object)
        , m_type(typeid(T))
    {
        if constexpr (requires(const T& t) {
                          {
                              t.Version()
                              } -> std::convertible_to<int>;
                      }) {
            const T* raw = object.get();
            if (raw)
                m_version = [raw] { return raw->Version(); };
        }
    }

    // The object as the type it was given as; null for any other type or when empty.
    template <class T> std::shared_ptr<T> As() const
    {
        if (!m_object || m_type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(m_object);
    }
    explicit operator bool() const { return m_object != nullptr; }
    bool HasVersion() const { return static_cast<bool>(m_version); }
    int Version() const { return m_version ? m_version() : 0; }
    void Clear() { *this = ModuleData(); }

private:
    std::shared_ptr<void> m_object;
    std::type_index m_type { typeid(void) };
    std::function<int()> m_version; // reads the object m_object keeps alive
};

// A callback a module hands to its form when it shows it (sender: the control that raised it).
using ModuleEvent = std::function<void(QObject* sender)>;

// Base of every module: a version, the number of requesters, an event handler and the data it edits.
// The factory owns every module it lists; requesters keep plain pointers and give them back with
// ReleaseModule.
class TVELMModule : public IVELMModule {
public:
    TVELMModule() = default;
    ~TVELMModule() override = default;
    TVELMModule(const TVELMModule&) = delete;
    TVELMModule& operator=(const TVELMModule&) = delete;

    int Version() const override { return m_version; }
    void SetVersion(int version) { m_version = version; }
    void AssignVersion(const ModuleData& source) override;

    // The class name the module was created under (set by the factory); the live list is sorted by it.
    const QString& ClassName() const { return m_className; }
    void SetClassName(const QString& name) { m_className = name; }
    // Number of requesters; 1 after construction.
    int RefCount() const { return m_refCount; }

    const ModuleEvent& EventHandler() const { return m_eventHandler; }
    void SetEventHandler(ModuleEvent handler) { m_eventHandler = std::move(handler); }
    const ModuleData& Data() const { return m_data; }
    virtual void SetData(const ModuleData& data) { m_data = data; }

    // Runs once after the factory made the module, before it is handed out (the place for work that
    // needs the module's own overrides, such as creating a dialog's form).
    virtual void AfterCreate() { }
    // The two numbers are not used by the dialogs.
    virtual void Close(int reason, int code) = 0;
    // Shows the module inside `parent` (a control of another window); a parent that cannot hold it shows
    // it modally instead. Result 0 when embedded, else the modal result.
    virtual int ShowIn(QObject* parent) = 0;
    virtual int ShowModal() = 0;
    virtual void Update() = 0;

protected:
    void ClearData() { m_data.Clear(); }

private:
    friend class TVELMModuleFactory;
    int m_version = 0;
    int m_refCount = 1;
    QString m_className;
    ModuleEvent m_eventHandler;
    ModuleData m_data;
};

// Makes a new module of a registered class.
using ModuleCreator = std::function<std::unique_ptr<TVELMModule>()>;

// The factory as its users see it.
class IVELMModuleFactory {
public:
    virtual ~IVELMModuleFactory() = default;
    // Lines "<class name>=Module<n>".
    virtual QStringList RegisteredNames() const = 0;
    // Takes the module into the live list, which stays sorted by class name.
    virtual TVELMModule& AddModule(std::unique_ptr<TVELMModule> module) = 0;
    // The live module of the class (compared without regard to case) with one more requester; else a new
    // module of a registered class; else null.
    virtual TVELMModule* GetModule(const QString& className) = 0;
    // One requester fewer; at none the module is removed from the live list, freed and `module` set to
    // null. Never throws.
    virtual void ReleaseModule(TVELMModule*& module) = 0;
    // Frees every live module, from the last to the first.
    virtual void FreeAllModules() = 0;
    // The live modules in list order (not owned).
    virtual std::vector<TVELMModule*> LiveModules() const = 0;
};

// The factory: the registered names with their creators, and the live modules sorted by class name
// without regard to case. It frees the modules still live when it ends.
class TVELMModuleFactory final : public IVELMModuleFactory {
public:
    TVELMModuleFactory() = default;
    ~TVELMModuleFactory() override;
    TVELMModuleFactory(const TVELMModuleFactory&) = delete;
    TVELMModuleFactory& operator=(const TVELMModuleFactory&) = delete;

    QStringList RegisteredNames() const override { return m_names; }
    TVELMModule& AddModule(std::unique_ptr<TVELMModule> module) override;
    TVELMModule* GetModule(const QString& className) override;
    void ReleaseModule(TVELMModule*& module) override;
    void FreeAllModules() override;
    std::vector<TVELMModule*> LiveModules() const override;

    // The line of the class name becomes "<name>=Module<n>", n the number of names before the call (a name
    // already registered keeps its line and takes the new number); the creator replaces an earlier one.
    void RegisterClass(const QString& className, ModuleCreator creator);
    // Binary search of the live list: true with the module's position, or false with the position where a
    // module of that class would be inserted.
    bool FindModule(const QString& className, int& position) const;

private:
    int NameIndex(const QString& className) const;

    QStringList m_names;
    std::vector<ModuleCreator> m_creators; // parallel to m_names
    std::vector<std::unique_ptr<TVELMModule>> m_live;
};

// The factory in use: the installed one, else a process-wide one made on first use.
TVELMModuleFactory& GetModuleFactory();
// Installs a factory (not owned; null puts the process-wide one back); returns the previously installed.
TVELMModuleFactory* SetModuleFactory(TVELMModuleFactory* factory);
// Installs a factory for the lifetime of this object and puts the previous one back afterwards.
using ScopedModuleFactory = ScopedInstall<TVELMModuleFactory, SetModuleFactory>;

// Registers a module class with the factory in use; every exception is swallowed.
void RegisterModule(const QString& className, ModuleCreator creator);
// The same for a module type made by its default constructor.
template <class M> void RegisterModule(const QString& className)
{
    RegisterModule(className, [] { return std::make_unique<M>(); });
}
