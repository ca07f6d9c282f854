#pragma once
// A linked GLSL ES 3.00 program and its uniform locations, looked up once by name.
#include <string>
#include <unordered_map>

#include "engine/render/gles/GlApi.hpp"

namespace engine::gl {

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; false with the compiler's log (and the shader's name) in *error.
    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string* error);
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace engine::gl
