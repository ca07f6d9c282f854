#pragma once
// Scene switching lives with the loader now; this name stays only while the headless bot still includes it.
#include "engine/loader/SceneManager.hpp"
