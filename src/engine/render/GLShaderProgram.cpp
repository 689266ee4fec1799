/*
 * Turns shader text into a linked GL program: both stages are compiled, then linked, and a new
 * program replaces the held one once the link has succeeded. A failed Build hands back a message
 * with the driver's log and leaves the earlier program and its cached uniform locations in use.
 * Uniform answers from that cache, which lasts until the next successful Build.
 */
#include "engine/render/GLShaderProgram.h"

#include <GLES3/gl3.h>

#include <vector>

namespace engine {

namespace {
std::string ShaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // At least one byte is reserved, so there is a buffer to pass even when the driver reports a
    // log length of 0.
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    return log;
}

GLuint Compile(GLenum stage, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = ShaderLog(s);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLShaderProgram::~GLShaderProgram() {
    if (_program) glDeleteProgram(_program);
}

bool GLShaderProgram::Build(const std::string& name, const std::string& prefix, const std::string& vertex,
                            const std::string& fragment, std::string& error) {
    std::string log;
    GLuint vs = Compile(GL_VERTEX_SHADER, prefix + vertex, log);
    if (!vs) {
        error = "shader '" + name + "' vertex stage: " + log;
        return false;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prefix + fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader '" + name + "' fragment stage: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The program still holds both shaders, so GL only marks them here and frees them along with
    // the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string plog(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, plog.data());
        glDeleteProgram(p);
        error = "shader '" + name + "' link: " + plog;
        return false;
    }
    if (_program) glDeleteProgram(_program);
    _program = p;
    // Locations belong to one linked program; entries kept from the old one could point at
    // different uniforms.
    _uniforms.clear();
    return true;
}

void GLShaderProgram::Use() const { glUseProgram(_program); }

int GLShaderProgram::Uniform(const char* name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    const int loc = glGetUniformLocation(_program, name);
    // A result of -1 is cached too, so a missing name costs one driver query, not one per call.
    _uniforms.emplace(name, loc);
    return loc;
}

}  // namespace engine
