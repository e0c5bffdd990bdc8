// SPDX-License-Identifier: MIT
// Installs a process-wide object for a scope: the object the application (or a test) owns becomes the
// current one, and the one it replaced comes back when the scope ends.
#pragma once

// `Install` makes its argument the current object and returns the one it replaces (null for none).
template <class T, T* (*Install)(T*)> class ScopedInstall {
public:
    explicit ScopedInstall(T& object) // not owned
        : m_previous(Install(&object))
    {
    }
    ~ScopedInstall() { Install(m_previous); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    T* m_previous;
};
