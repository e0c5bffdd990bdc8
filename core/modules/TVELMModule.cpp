// SPDX-License-Identifier: MIT
// Module and dialog registry: the module base, the factory and its process-wide instance.
#include "TVELMModule.h"

#include <algorithm>

namespace {

int CompareNames(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

TVELMModuleFactory* g_installedFactory = nullptr;

} // namespace

void TVELMModule::AssignVersion(const ModuleData& source)
{
    if (source.HasVersion())
        m_version = source.Version();
}

TVELMModuleFactory::~TVELMModuleFactory()
{
    FreeAllModules();
}

int TVELMModuleFactory::NameIndex(const QString& className) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        const QString& line = m_names[i];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (CompareNames(line.left(eq < 0 ? line.size() : eq), className) == 0)
            return i;
    }
    return -1;
}

void TVELMModuleFactory::RegisterClass(const QString& className, ModuleCreator creator)
{
    const QString line = className + QStringLiteral("=Module") + QString::number(m_names.size());
    const int existing = NameIndex(className);
    if (existing >= 0) {
        m_names[existing] = line;
        m_creators[size_t(existing)] = std::move(creator);
        return;
    }
    m_names.append(line);
    m_creators.push_back(std::move(creator));
}

bool TVELMModuleFactory::FindModule(const QString& className, int& position) const
{
    int low = 0;
    int high = int(m_live.size()) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = CompareNames(m_live[size_t(middle)]->ClassName(), className);
        if (c == 0) {
            position = middle;
            return true;
        }
        if (c < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    position = low;
    return false;
}

TVELMModule& TVELMModuleFactory::AddModule(std::unique_ptr<TVELMModule> module)
{
    TVELMModule& added = *module;
    m_live.push_back(std::move(module));
    std::stable_sort(m_live.begin(), m_live.end(),
        [](const auto& a, const auto& b) { return CompareNames(a->ClassName(), b->ClassName()) < 0; });
    return added;
}

TVELMModule* TVELMModuleFactory::GetModule(const QString& className)
{
    int position = 0;
    if (FindModule(className, position)) {
        TVELMModule* module = m_live[size_t(position)].get();
        ++module->m_refCount;
        return module;
    }
    const int index = NameIndex(className);
    if (index < 0 || !m_creators[size_t(index)])
        return nullptr;
    std::unique_ptr<TVELMModule> module = m_creators[size_t(index)]();
    if (!module)
        return nullptr;
    const QString& line = m_names[index];
    module->SetClassName(line.left(line.indexOf(QLatin1Char('='))));
    module->m_refCount = 1;
    module->AfterCreate();
    return &AddModule(std::move(module));
}

void TVELMModuleFactory::ReleaseModule(TVELMModule*& module)
{
    if (!module)
        return;
    try {
        const auto it = std::find_if(
            m_live.begin(), m_live.end(), [module](const auto& live) { return live.get() == module; });
        if (it == m_live.end())
            return; // not one of ours: its owner frees it
        if (--module->m_refCount > 0)
            return;
        std::unique_ptr<TVELMModule> freed = std::move(*it);
        m_live.erase(it);
        module = nullptr;
        freed.reset();
    } catch (...) {
        // Releasing never fails for the caller; a module that throws while it is freed is gone anyway.
    }
}

void TVELMModuleFactory::FreeAllModules()
{
    while (!m_live.empty()) {
        std::unique_ptr<TVELMModule> last = std::move(m_live.back());
        m_live.pop_back();
        last.reset();
    }
}

std::vector<TVELMModule*> TVELMModuleFactory::LiveModules() const
{
    std::vector<TVELMModule*> modules;
    modules.reserve(m_live.size());
    for (const auto& module : m_live)
        modules.push_back(module.get());
    return modules;
}

TVELMModuleFactory& GetModuleFactory()
{
    if (g_installedFactory)
        return *g_installedFactory;
    static TVELMModuleFactory processFactory;
    return processFactory;
}

TVELMModuleFactory* SetModuleFactory(TVELMModuleFactory* factory)
{
    TVELMModuleFactory* previous = g_installedFactory;
    g_installedFactory = factory;
    return previous;
}

void RegisterModule(const QString& className, ModuleCreator creator)
{
    try {
        GetModuleFactory().RegisterClass(className, std::move(creator));
    } catch (...) {
        // Registration runs while the program starts; a failure leaves the class unregistered, so that
        // GetModule answers null for it.
    }
}
