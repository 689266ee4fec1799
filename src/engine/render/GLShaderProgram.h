#pragma once
// A linked GL program made from a vertex and a fragment source, with uniform lookups
// cached by name. Needs a current GL context; the GL renderer owns its programs.
#include <string>
#include <unordered_map>

namespace engine {

class GLShaderProgram {
public:
    GLShaderProgram() = default;
    ~GLShaderProgram();
    GLShaderProgram(const GLShaderProgram&) = delete;
    GLShaderProgram& operator=(const GLShaderProgram&) = delete;

    /// Compiles and links prefix + each source. Returns false with error holding the
    /// driver's log (and the program's name) when either stage or the link fails.
    bool Build(const std::string& name, const std::string& prefix, const std::string& vertex,
               const std::string& fragment, std::string& error);
    void Use() const;
    unsigned Id() const { return _program; }
    /// Location of a uniform (-1 when the program has none of that name; GL ignores -1).
    int Uniform(const char* name);

private:
    unsigned _program = 0;
    std::unordered_map<std::string, int> _uniforms;
};

}  // namespace engine
