#pragma once

#include "platform/data/TRecord.h"

#include <cstddef>
#include <memory>
#include <vector>

// The records of a dataset in their order, held in chunks of a fixed size: adding records
// never moves or doubles those held, and dropping them frees a few large blocks. Putting a
// record in, or taking one out, among the others moves those after it by one place.
class TRecords {
public:
    size_t Size() const { return size_; }
    TRecord& operator[](size_t i) { return chunks_[i >> Shift][i & Mask]; }
    const TRecord& operator[](size_t i) const { return chunks_[i >> Shift][i & Mask]; }

    void Append(const TRecord& record)
    {
        reach(size_ + 1);
        (*this)[size_++] = record;
    }
    // Puts record in at index (0 to Size()), the records from there on moving up by one.
    void Insert(size_t index, const TRecord& record)
    {
        reach(size_ + 1);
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
        chunks_.resize((size_ + Mask) >> Shift);
    }
    void Clear()
    {
        std::vector<std::unique_ptr<TRecord[]>>().swap(chunks_);
        size_ = 0;
    }

private:
    static constexpr size_t Shift = 12;
    static constexpr size_t Mask = (size_t(1) << Shift) - 1;

    void reach(size_t size)
    {
        while ((chunks_.size() << Shift) < size)
            chunks_.emplace_back(new TRecord[Mask + 1]);
    }

    std::vector<std::unique_ptr<TRecord[]>> chunks_;
    size_t size_ = 0;
};
