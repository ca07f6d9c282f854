#pragma once
// The one place that includes the GL ES 3 headers; Emscripten maps the same API onto WebGL2.
#include <GLES3/gl3.h>
