/*
 * Keeps the chunked set consistent: every change to a chunk updates last_ at once, then calls
 * resized or removeChunk so that valid_ drops to the first chunk whose start may be stale. Every
 * read of start_ beyond valid_ goes through startOf. Value lookups search last_ through
 * chunkOfValue, and position lookups search start_ through chunkOfPosition.
 */
#include "platform/data/TSortedIndexes.h"

#include <algorithm>

// Example: with last_ {10, 40, 90}, value 41 gives chunk 2 and value 95 gives 3, the chunk count,
// which callers take as "above every value held".
size_t TSortedIndexes::chunkOfValue(int value) const
{
    return static_cast<size_t>(std::lower_bound(last_.begin(), last_.end(), value) - last_.begin());
}

int TSortedIndexes::startOf(size_t c) const
{
    // Fills start_ forward from valid_ to c, each start being the previous start plus the previous
    // chunk's size; valid_ stays advanced so that later reads reuse the work.
    for (; valid_ <= c; ++valid_)
        start_[valid_] = valid_ == 0 ? 0 : start_[valid_ - 1] + static_cast<int>(chunks_[valid_ - 1].size());
    return start_[c];
}

size_t TSortedIndexes::chunkOfPosition(int position) const
{
    // Within the chunks whose first positions are up to date, a binary search; past them,
    // the positions are brought up to date until the chunk is found.
    if (valid_ > 0 && position < start_[valid_ - 1] + static_cast<int>(chunks_[valid_ - 1].size())) {
        // Example: with up-to-date starts {0, 512, 800} and position 600, upper_bound lands on
        // index 2, so the chunk is 1.
        const auto up = std::upper_bound(start_.begin(), start_.begin() + static_cast<std::ptrdiff_t>(valid_), position);
        return static_cast<size_t>(up - start_.begin()) - 1;
    }
    for (size_t c = valid_;; ++c)
        if (position < startOf(c) + static_cast<int>(chunks_[c].size()))
            return c;
}

void TSortedIndexes::resized(size_t c)
{
    // The start of chunk c does not depend on its own size, so it stays current; only the starts
    // after it go stale.
    valid_ = std::min(valid_, c + 1);
}

int TSortedIndexes::At(int position) const
{
    const size_t c = chunkOfPosition(position);
    // chunkOfPosition has already brought start_[c] up to date, either inside the valid range or
    // through startOf.
    return chunks_[c][static_cast<size_t>(position - start_[c])];
}

int TSortedIndexes::Rank(int value) const
{
    const size_t c = chunkOfValue(value);
    if (c == chunks_.size())
        return size_;
    const std::vector<int>& chunk = chunks_[c];
    return startOf(c) + static_cast<int>(std::lower_bound(chunk.begin(), chunk.end(), value) - chunk.begin());
}

int TSortedIndexes::Position(int value) const
{
    const size_t c = chunkOfValue(value);
    if (c == chunks_.size())
        return -1;
    const std::vector<int>& chunk = chunks_[c];
    const auto at = std::lower_bound(chunk.begin(), chunk.end(), value);
    // Because last_[c] is at or above value, lower_bound never reaches the end of the chunk, so at
    // always points at a value of the chunk.
    return *at == value ? startOf(c) + static_cast<int>(at - chunk.begin()) : -1;
}

int TSortedIndexes::FirstFrom(int value) const
{
    const size_t c = chunkOfValue(value);
    if (c == chunks_.size())
        return -1;
    return *std::lower_bound(chunks_[c].begin(), chunks_[c].end(), value);
}

int TSortedIndexes::LastUpTo(int value) const
{
    // The first chunk with a value above `value`: the answer is in it or is the largest
    // value of the chunk before it.
    const size_t c = static_cast<size_t>(std::upper_bound(last_.begin(), last_.end(), value) - last_.begin());
    if (c < chunks_.size()) {
        const std::vector<int>& chunk = chunks_[c];
        const auto above = std::upper_bound(chunk.begin(), chunk.end(), value);
        if (above != chunk.begin())
            return *(above - 1);
    }
    // With c at zero, no chunk holds a value at or below value; otherwise the largest value of
    // chunk c - 1 is the answer.
    return c > 0 ? last_[c - 1] : -1;
}

void TSortedIndexes::Append(int value)
{
    // A new chunk is reserved at one over ChunkSize so that Insert can overfill it before cutting
    // it; its start is a placeholder that startOf fills later.
    if (chunks_.empty() || chunks_.back().size() >= static_cast<size_t>(ChunkSize)) {
        chunks_.emplace_back().reserve(ChunkSize + 1);
        last_.push_back(value);
        start_.push_back(0);
    }
    chunks_.back().push_back(value);
    last_.back() = value;
    resized(chunks_.size() - 1);
    ++size_;
}

int TSortedIndexes::Insert(int value)
{
    size_t c = chunkOfValue(value);
    if (c == chunks_.size()) {
        Append(value);
        return size_ - 1;
    }
    std::vector<int>* chunk = &chunks_[c];
    const auto at = std::lower_bound(chunk->begin(), chunk->end(), value);
    size_t offset = static_cast<size_t>(at - chunk->begin());
    // A value already held changes nothing, and its current position is returned.
    if (*at == value)
        return startOf(c) + static_cast<int>(offset);
    chunk->insert(at, value);
    ++size_;
    resized(c);
    if (chunk->size() > static_cast<size_t>(ChunkSize)) {
        // A full chunk is cut in two halves.
        const size_t half = chunk->size() / 2;
        std::vector<int> upper;
        upper.reserve(ChunkSize + 1);
        upper.assign(chunk->begin() + static_cast<std::ptrdiff_t>(half), chunk->end());
        chunk->resize(half);
        const int upperLast = last_[c];
        // The lower half now ends at its own back, while the upper half keeps the chunk's old
        // largest value.
        last_[c] = chunk->back();
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c) + 1, std::move(upper));
        last_.insert(last_.begin() + static_cast<std::ptrdiff_t>(c) + 1, upperLast);
        // resized(c) has already capped valid_ at c + 1, so this placeholder start is computed
        // before anything reads it.
        start_.insert(start_.begin() + static_cast<std::ptrdiff_t>(c) + 1, 0);
        // Example: 513 values give a half of 256, so an offset of 300 moves to offset 44 in the
        // new chunk c + 1.
        if (offset >= half) {
            offset -= half;
            ++c;
        }
    }
    return startOf(c) + static_cast<int>(offset);
}

void TSortedIndexes::EraseAt(int position)
{
    const size_t c = chunkOfPosition(position);
    eraseIn(c, static_cast<size_t>(position - start_[c]));
}

bool TSortedIndexes::Erase(int value)
{
    const size_t c = chunkOfValue(value);
    if (c == chunks_.size())
        return false;
    const auto at = std::lower_bound(chunks_[c].begin(), chunks_[c].end(), value);
    if (*at != value)
        return false;
    eraseIn(c, static_cast<size_t>(at - chunks_[c].begin()));
    return true;
}

void TSortedIndexes::eraseIn(size_t c, size_t offset)
{
    std::vector<int>& chunk = chunks_[c];
    chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(offset));
    --size_;
    if (chunk.empty()) {
        removeChunk(c);
        return;
    }
    last_[c] = chunk.back();
    resized(c);
    // The neighbour after is tried first, then the one before; a merge keeps chunk c at its index,
    // so c - 1 and c are still neighbours.
    if (c + 1 < chunks_.size())
        mergeWithNext(c);
    if (c > 0)
        mergeWithNext(c - 1);
}

void TSortedIndexes::removeChunk(size_t c)
{
    const auto at = static_cast<std::ptrdiff_t>(c);
    chunks_.erase(chunks_.begin() + at);
    last_.erase(last_.begin() + at);
    start_.erase(start_.begin() + at);
    // Removing chunk c moves every later start down by one index, so only the starts below c stay
    // current.
    valid_ = std::min(valid_, c);
}

void TSortedIndexes::mergeWithNext(size_t c)
{
    std::vector<int>& chunk = chunks_[c];
    const std::vector<int>& next = chunks_[c + 1];
    // Two neighbours merge only when the result fits in ChunkSize / 2 (256 values), which leaves
    // room for inserts before the next cut.
    if (chunk.size() + next.size() > static_cast<size_t>(ChunkSize / 2))
        return;
    chunk.insert(chunk.end(), next.begin(), next.end());
    last_[c] = last_[c + 1];
    removeChunk(c + 1);
    resized(c);
}

void TSortedIndexes::Shift(int from, int delta)
{
    // Chunks before chunkOfValue(from) hold only values below from, and every chunk from there on
    // has its largest value at or above from, so last_ moves by delta. Positions are unchanged, so
    // start_ is left alone.
    for (size_t c = chunkOfValue(from); c < chunks_.size(); ++c) {
        for (int& value : chunks_[c])
            if (value >= from)
                value += delta;
        last_[c] += delta;
    }
}

void TSortedIndexes::Clear()
{
    *this = TSortedIndexes();
}
