// SPDX-License-Identifier: MIT
// Measured channels of a film from the outside library Obrast, when the library is present.
#include "TObxConnector.h"

#include <QFileInfo>
#include <dlfcn.h>

namespace {

// The pointer type F is deduced from the member passed in. dlsym knows only the name, so nothing
// checks that the declared signature matches the library's function.
template <typename F> bool Resolve(void* handle, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(handle, name));
    return function != nullptr;
}

} // namespace

ObrastLibrary::ObrastLibrary(const QString& path)
{
    // RTLD_NOW resolves the library's own undefined symbols here, so a missing dependency fails
    // the load and not a later call. RTLD_LOCAL keeps its symbols out of the lookup for libraries
    // loaded afterwards.
    void* handle = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return;
    // The single & does not short-circuit, so every lookup runs and every pointer is assigned even
    // after one has failed.
    const bool all = Resolve(handle, "ObxCreateHandle", CreateHandle)
        & Resolve(handle, "ObxFreeHandle", FreeHandle)
        & Resolve(handle, "ObxGetChannelCount", GetChannelCount)
        & Resolve(handle, "ObxGetChannelInfo", GetChannelInfo)
        & Resolve(handle, "ObxGetChannelData", GetChannelData)
        & Resolve(handle, "ObxGetCourseCount", GetCourseCount)
        & Resolve(handle, "ObxGetCourseData", GetCourseData);
    // A partial binding is undone completely: the pointers must not outlive the code they point
    // into, and m_handle stays null, so Bound() is false and the destructor does not close the
    // library again.
    if (!all) {
        CreateHandle = nullptr;
        FreeHandle = nullptr;
        GetChannelCount = nullptr;
        GetChannelInfo = nullptr;
        GetChannelData = nullptr;
        GetCourseCount = nullptr;
        GetCourseData = nullptr;
        dlclose(handle);
        return;
    }
    m_handle = handle;
}

ObrastLibrary::~ObrastLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

const ObrastLibrary& ProgramObrast()
{
    // Constructed at the first call and destroyed at program exit; connectors hold a reference to
    // it, so they have to be gone by then.
    static const ObrastLibrary library(QStringLiteral("libObrast.so"));
    return library;
}

TObxConnector::TObxConnector(const QString& fileName, const ObrastLibrary& library)
    : m_library(library)
{
    if (!m_library.Bound())
        return;
    // The absolute path makes the call independent of the working directory. The UTF-8 bytes are a
    // temporary that lives only until the call returns.
    m_handle = m_library.CreateHandle(QFileInfo(fileName).absoluteFilePath().toUtf8().constData());
    if (m_handle == -1)
        return;
    // The library's answers are outside input: a negative count means none, an absurd one is refused.
    const int32_t count = m_library.GetChannelCount(m_handle);
    // Channels stays empty here, which turns ReadValues into a no-op, but the handle is kept and
    // the destructor still frees it.
    if (count <= 0 || count > MaxChannels)
        return;
    Channels.resize(static_cast<std::size_t>(count));
    m_values.assign(static_cast<std::size_t>(count), -9e9);
    for (int32_t i = 0; i < count; ++i) {
        TObxChannel& channel = Channels[static_cast<std::size_t>(i)];
        char name[256] = {};
        m_library.GetChannelInfo(
            m_handle, i, &channel.Kind, &channel.Depth, name, sizeof name, &channel.Colour);
        // Forces an end within the buffer, so a name has at most 255 bytes whatever the library
        // wrote.
        name[sizeof name - 1] = '\0';
        channel.Name = QString::fromUtf8(name, static_cast<qsizetype>(qstrnlen(name, sizeof name)));
    }
}

TObxConnector::~TObxConnector()
{
    if (m_library.Bound() && m_handle != -1)
        m_library.FreeHandle(m_handle);
}

void TObxConnector::ReadValues(double hours)
{
    if (!m_library.Bound() || Channels.empty())
        return;
    // The last argument is the highest index, not the count: three channels pass 2.
    m_library.GetChannelData(m_handle, hours, m_values.data(), static_cast<int32_t>(m_values.size()) - 1);
    for (std::size_t i = 0; i < Channels.size(); ++i) {
        Channels[i].Value = m_values[i];
        Channels[i].Valid = m_values[i] != -9e9;
    }
}

int32_t TObxConnector::CourseCount() const
{
    if (!m_library.Bound() || m_handle == -1)
        return 0;
    // Outside input again: a negative count means none, an absurd one is refused.
    const int32_t count = m_library.GetCourseCount(m_handle);
    return count > 0 && count <= MaxCourseCount ? count : 0;
}

void TObxConnector::GetCourse(std::vector<double>& dates, int32_t humidityChannel, int32_t temperatureChannel,
    std::vector<double>& humidities, std::vector<double>& temperatures, double lowerBound,
    double upperBound) const
{
    // The library writes up to the highest index it is given, so an empty array cannot be handed over.
    if (!m_library.Bound() || m_handle == -1 || dates.empty() || humidities.empty() || temperatures.empty()) {
        if (dates.empty())
            dates.push_back(-9e9);
        dates.front() = -9e9;
        return;
    }
    // Highest index of an array, as the library expects it: 500 entries give 499. The check above
    // rules out -1.
    const auto high = [](const std::vector<double>& a) { return static_cast<int32_t>(a.size()) - 1; };
    m_library.GetCourseData(m_handle, dates.data(), high(dates), humidityChannel, temperatureChannel,
        humidities.data(), high(humidities), temperatures.data(), high(temperatures), lowerBound, upperBound);
}
