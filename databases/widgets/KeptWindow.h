// SPDX-License-Identifier: MIT
// Pieces the material and construction browsers' hosts share: the window kept between showings and the
// installed host with its process-wide default.
#pragma once

#include <QApplication>
#include <memory>

// A window kept between showings (the browsers' assignment instances): created by the host on first
// use, destroyed by Release so that it is built anew with fresh lists.
template <class Window> class KeptWindow {
public:
    KeptWindow() = default;
    ~KeptWindow()
    {
        // A window cannot outlive the application object; after it, the instance is left to the process
        // end.
        if (QApplication::instance() == nullptr)
            static_cast<void>(m_instance.release());
    }
    KeptWindow(const KeptWindow&) = delete;
    KeptWindow& operator=(const KeptWindow&) = delete;

    bool Exists() const { return m_instance != nullptr; }
    Window* Instance() const { return m_instance.get(); }
    void Release() { m_instance.reset(); }

protected:
    std::unique_ptr<Window> m_instance;
};

// The host of kind Host in use: the installed one (not owned), else a process-wide default. Set installs
// a host and returns the one it replaces, for ScopedInstall.
template <class Host> class InstalledHost {
public:
    static Host& Current()
    {
        static Host fallback;
        Host* installed = Slot();
        return installed != nullptr ? *installed : fallback;
    }
    static Host* Set(Host* host)
    {
        Host* previous = Slot();
        Slot() = host;
        return previous;
    }

private:
    static Host*& Slot()
    {
        static Host* installed = nullptr;
        return installed;
    }
};
