#pragma once

#include "platform/data/TChunks.h"
#include "platform/data/TRecord.h"

#include <cstddef>

// The records of a dataset in their order, held in chunks of a fixed size: adding records
// never moves or doubles those held, and dropping them frees a few large blocks. Putting a
// record in, or taking one out, among the others moves those after it by one place.
class TRecords {
public:
    size_t Size() const { return size_; }
    TRecord& operator[](size_t i) { return chunks_[i]; }
    const TRecord& operator[](size_t i) const { return chunks_[i]; }

    void Append(const TRecord& record)
    {
        chunks_.Reach(size_);
        (*this)[size_++] = record;
    }
    // Puts record in at index (0 to Size()), the records from there on moving up by one.
    void Insert(size_t index, const TRecord& record)
    {
        chunks_.Reach(size_);
        for (size_t i = size_; i > index; --i)
            (*this)[i] = (*this)[i - 1];
        (*this)[index] = record;
        ++size_;
    }
    // Takes the record at index out, those after it moving down by one.
    void Erase(size_t index)
    {
        for (size_t i = index + 1; i < size_; ++i)
            (*this)[i - 1] = (*this)[i];
        Truncate(size_ - 1);
    }
    // Keeps the first `size` records and frees the chunks no longer needed.
    void Truncate(size_t size)
    {
        size_ = size;
        chunks_.KeepFirst(size_);
    }
    void Clear()
    {
        chunks_.Clear();
        size_ = 0;
    }

private:
    TChunks<TRecord> chunks_;
    size_t size_ = 0;
};
