// SPDX-License-Identifier: MIT
// Measured channels of a film from the outside library Obrast, when the library is present.
#pragma once

#include "Obrast.h"

#include <QString>
#include <memory>
#include <vector>

// One binding of Obrast: the library handle and its seven functions. Bound only when all seven resolve;
// the library is closed when the binding ends.
class ObrastLibrary {
public:
    // Loads the library at the path (a plain name is searched by the dynamic loader); an unbound binding
    // when it is missing or lacks a function. Never shows a message.
    explicit ObrastLibrary(const QString& path);
    ~ObrastLibrary();
    ObrastLibrary(const ObrastLibrary&) = delete;
    ObrastLibrary& operator=(const ObrastLibrary&) = delete;

    bool Bound() const { return m_handle != nullptr; }

    ObxCreateHandleFn CreateHandle = nullptr;
    ObxFreeHandleFn FreeHandle = nullptr;
    ObxGetChannelCountFn GetChannelCount = nullptr;
    ObxGetChannelInfoFn GetChannelInfo = nullptr;
    ObxGetChannelDataFn GetChannelData = nullptr;
    ObxGetCourseCountFn GetCourseCount = nullptr;
    ObxGetCourseDataFn GetCourseData = nullptr;

private:
    void* m_handle = nullptr;
};

// The program's binding: "libObrast.so" by its plain name, loaded on first use and freed at program end.
const ObrastLibrary& ProgramObrast();

// One measured channel.
struct TObxChannel {
    int32_t Kind = 0; // 0 temperature, 3 relative humidity
    double Depth = 0.0; // [cm]
    double Value = 0.0;
    QString Name;
    int32_t Colour = 0;
    bool Valid = false;
};

// The measured channels of one film (one per canvas). Without a bound library it has no channels and
// ReadValues does nothing.
class TObxConnector {
public:
    // Channel counts above this are refused as a broken answer of the library.
    static constexpr int32_t MaxChannels = 10000;

    explicit TObxConnector(const QString& fileName, const ObrastLibrary& library = ProgramObrast());
    ~TObxConnector();
    TObxConnector(const TObxConnector&) = delete;
    TObxConnector& operator=(const TObxConnector&) = delete;

    // Course lengths above this are refused as a broken answer of the library.
    static constexpr int32_t MaxCourseCount = 10'000'000;

    // Reads every channel's value at the film time [h]; a value of exactly -9e9 is not valid.
    void ReadValues(double hours);

    // Entries of the measured courses; 0 without a bound library or measured data.
    int32_t CourseCount() const;
    // The measured course of a humidity and a temperature channel (indices into Channels; -1 for none)
    // between two depths [cm]: dates as date-times, values -9e9 where missing. The arrays keep their sizes
    // (CourseCount each), which the library is told. Without a bound library, or when an array is empty,
    // the dates hold at least one entry and the first is -9e9.
    void GetCourse(std::vector<double>& dates, int32_t humidityChannel, int32_t temperatureChannel,
        std::vector<double>& humidities, std::vector<double>& temperatures, double lowerBound,
        double upperBound) const;

    std::vector<TObxChannel> Channels;

private:
    const ObrastLibrary& m_library; // not owned; outlives the connector
    int32_t m_handle = -1;
    std::vector<double> m_values;
};
