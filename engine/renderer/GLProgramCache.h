#pragma once
// Programs kept by name, so that one program's GLSL is compiled once however
// many users share it. Engine thread only.
#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;

class GLProgramCache {
public:
    static GLProgramCache* getInstance();

    /// The program kept under `name`, or null.
    GLProgram* getGLProgram(const std::string& name) const;
    /// Keeps `program` (retained) under `name`, releasing one kept there before.
    void addGLProgram(GLProgram* program, const std::string& name);
    /// Releases every kept program (tests start from an empty cache).
    void removeAllPrograms();

private:
    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace engine
