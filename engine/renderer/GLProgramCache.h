#pragma once
// Programs kept by name, so that one program's GLSL is compiled once however
// many users share it. The engine's default programs (GLProgram.h names
// them) are entered when the GL view starts and compiled when first used.
// Engine thread only.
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
    /// Enters each default program that the cache does not hold yet, to be
    /// compiled when first used (a program that does not build is logged then).
    void loadDefaultGLPrograms();
    /// Builds every default program again from its sources (those the cache
    /// does not hold are entered): after GL lost its programs, or after a
    /// script replaced one by linking it differently.
    void reloadDefaultGLPrograms();
    /// Releases every kept program (tests start from an empty cache).
    void removeAllPrograms();

private:
    std::unordered_map<std::string, GLProgram*> _programs;
};

}  // namespace engine
