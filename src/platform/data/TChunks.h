#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Values by index in chunks of a fixed size (4096 values), each made value-initialised
// when first reached: growing never moves or doubles what is held, and what is dropped is
// freed a chunk at a time.
template <typename T>
class TChunks {
public:
    static constexpr size_t Shift = 12;
    static constexpr size_t Size = size_t(1) << Shift;  // values a chunk

    T& operator[](size_t i) { return chunks_[i >> Shift][i & (Size - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> Shift][i & (Size - 1)]; }

    // Makes room for index i.
    void Reach(size_t i)
    {
        while ((chunks_.size() << Shift) <= i)
            chunks_.emplace_back(new T[Size]());
    }
    size_t ChunkCount() const { return chunks_.size(); }
    // Frees one chunk; its indexes must not be read again.
    void ReleaseChunk(size_t chunk) { chunks_[chunk].reset(); }
    // Keeps what indexes below count need and frees the chunks past them.
    void KeepFirst(size_t count) { chunks_.resize((count + Size - 1) >> Shift); }
    void Clear() { std::vector<std::unique_ptr<T[]>>().swap(chunks_); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
};
