// GlProgram: one linked GLSL program and its uniform locations, looked up once. Sources are
// written without a #version line: the back-end's prefix (gl_api.h) goes before each.
// Compile and link errors are logged with the shader's log and leave the program empty, so a
// broken shader draws nothing instead of ending the game.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/render/gl_api.h"
#include "engine/core/types.h"

namespace rf {

/// Feeds vertex attribute `index` from the bound vertex array's buffer: `size` floats at `offset`
/// bytes into each `stride`-byte vertex.
inline void FloatAttribute(GLuint index, GLint size, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

/// A texture of `size` × `size` straight RGBA pixels (top row first), linearly filtered, clamped
/// at its edges; DeleteTexture frees it.
GLuint SquareTexture(int size, const std::vector<uint8_t>& rgba);
void DeleteTexture(GLuint texture);

/// A number the shaders' text and the C++ side both use (a vertex attribute's slot, a shape, a
/// fill method), under the name the shader text writes: the text says
/// `layout(location = SLOT_POS)` and the vertex setup feeds the constant the table pairs with it.
struct ShaderConstant {
    const char* name;
    int value;
};

/// "#define NAME value" lines for the shader text, one a constant.
std::string ShaderDefines(std::span<const ShaderConstant> constants);

/// True when the table's values are 0, 1, 2, ... in order: a table that lists an enum's values
/// (checked with static_assert) then cannot skip or swap one.
template <std::size_t N>
constexpr bool RunsFromZero(const std::array<ShaderConstant, N>& table) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].value != static_cast<int>(i) || table[i].name == nullptr) return false;
    return true;
}

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false (logged) on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    bool Ok() const { return id_ != 0; }
    void Use() const { glUseProgram(id_); }
    GLuint Id() const { return id_; }

    GLint Location(const char* uniform);
    void Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
    void Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
    void Set(const char* uniform, Vector2 v) { glUniform2f(Location(uniform), v.x, v.y); }
    void Set(const char* uniform, Vector3 v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
    void Set(const char* uniform, Vector4 v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
    void Set(const char* uniform, const Matrix4& m);

private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

/// Sends `items` to the buffer bound at `target`, first growing it (by half again, to at least
/// `minimum` items) when they do not fit; `capacity` counts items. True when it grew.
template <typename T>
bool StreamToBuffer(GLenum target, const std::vector<T>& items, std::size_t& capacity, std::size_t minimum) {
    bool grew = false;
    if (items.size() > capacity) {
        capacity = std::max(items.size() * 3 / 2, minimum);
        glBufferData(target, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_DYNAMIC_DRAW);
        grew = true;
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(items.size() * sizeof(T)), items.data());
    return grew;
}

}  // namespace rf
