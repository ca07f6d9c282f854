#pragma once
// What a test cannot go on without: `need(p)` is the object p points at, or, when there is none, a stop of
// the test (gtest reports the exception) before anything dereferences a null pointer.
#include <stdexcept>
#include <string>

template <typename T> T& need(T* object, const std::string& what = "an object the test needs") {
    if (!object) throw std::runtime_error(what + " is missing");
    return *object;
}
