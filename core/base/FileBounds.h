// SPDX-License-Identifier: MIT
// The largest outside file of each kind the programs read [byte]. Every reader states one of these to the
// door of RegularFileText.h (or its Qt form OpenRegularFile/ReadRegularFile): a larger file is refused at
// once, named in the reader's message, before any of it is read. Each bound stands far above any real file
// of its kind, so that only a file that is no such file (a sparse or runaway file, a device behind a link)
// meets it.
#pragma once

#include <cstdint>

// The options file "VELM1.cfg": a few kB of XML (or the older binary form, smaller still), some dozen
// settings and lists of recent names. 16 MiB is a thousand times the largest one written.
inline constexpr std::int64_t kMaxOptionsFileBytes = std::int64_t(16) << 20;

// A material exchange file: seven functions of 16380 points with two numbers each take about 12 MB of XML;
// 64 MiB is five times that.
inline constexpr std::int64_t kMaxMaterialFileBytes = std::int64_t(64) << 20;

// Calvane's case descriptor: an XML file of some dozen elements (under 10 kB) naming the data file.
inline constexpr std::int64_t kMaxCaseDescriptorBytes = std::int64_t(16) << 20;

// Calvane's case data and the measured data imported for a project: tab-separated rows of a few numbers,
// some 60 bytes a row. Ten years at one row a minute take about 320 MB; 1 GiB holds three times that.
inline constexpr std::int64_t kMaxMeasuredDataBytes = std::int64_t(1) << 30;

// Climate files (EPW, TRY, KLI, the climate's side files): one hourly year takes about 1.6 MB (the largest
// of the stock data, an EPW, 1.55 MB), so 1 GiB holds over 600 hourly years or some twenty years of
// one-minute rows.
inline constexpr std::int64_t kMaxClimateFileBytes = std::int64_t(1) << 30;

// A film (result file of a run, read frame by frame from its place, never whole): four-byte values of every
// element and quantity at every output step. A 1000-element wall with ten quantities written hourly for 100
// years takes 35 GB; 64 GiB stays above that.
inline constexpr std::int64_t kMaxFilmFileBytes = std::int64_t(64) << 30;

// The small text files beside a film (properties, layer colours, the older film's text descriptions): some
// kB of lines.
inline constexpr std::int64_t kMaxFilmSideFileBytes = std::int64_t(16) << 20;

// A language file: one line per text of the user interface (some thousand lines, under 1 MB in UTF-16).
inline constexpr std::int64_t kMaxLanguageFileBytes = std::int64_t(16) << 20;

// The programs' own ini settings: Calvane's "calvane.ini" (the month flags and a dozen options, some 300
// bytes) and the viewer's settings file (its TCP port and idle time). 1 MiB is three thousand times them.
inline constexpr std::int64_t kMaxSettingsFileBytes = std::int64_t(1) << 20;

// The older film's parameter block, read from its offset to the file's end: 50 items of which 19 texts of at
// most 65,535 bytes each (1.25 MB), the layers (a name of at most 65,535 bytes each, and at most
// TlistaSchicht::kMaxLayers, 500, of them: 32.8 MB) and one centre of 8 bytes per element (at most 65,535:
// 0.5 MB). A block at its very largest takes 34.6 MB, a real one a few kB; 64 MiB stands above any.
inline constexpr std::int64_t kMaxFilmParameterBlockBytes = std::int64_t(64) << 20;

// A post-processor's description file: an ini file of a few sections, under 1 kB.
inline constexpr std::int64_t kMaxPostProcFileBytes = std::int64_t(1) << 20;

// Point tables read as text: source courses of a run (one row per time step: hourly for 100 years is
// 876 000 rows, some 30 MB), initial profiles, material side tables and layer sources (a few hundred
// points). 256 MiB stays far above them.
inline constexpr std::int64_t kMaxPointTableBytes = std::int64_t(256) << 20;
