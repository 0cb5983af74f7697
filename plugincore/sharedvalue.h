// Loads and stores of values that the UI thread and the audio thread share without a lock: a
// control's bound variable, a smoothing target, a joystick axis. Each access is one atomic
// access with relaxed order on the plain variable (what std::atomic_ref gives in later
// standards), so a reader sees an old or a new value, never a torn one, and the sharing is
// defined behaviour. On x86-64 it compiles to the same plain move.
#pragma once

#include <type_traits>

template <class T>
inline T loadShared(const T& variable)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) <= 8, "a word-sized value");
    T value;
    __atomic_load(&variable, &value, __ATOMIC_RELAXED);
    return value;
}

template <class T>
inline void storeShared(T& variable, T value)
{
    static_assert(std::is_trivially_copyable<T>::value && sizeof(T) <= 8, "a word-sized value");
    __atomic_store(&variable, &value, __ATOMIC_RELAXED);
}
