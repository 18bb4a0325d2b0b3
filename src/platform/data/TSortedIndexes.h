#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// A set of record indexes (non-negative) kept in ascending order, read both by value and
// by position: a dataset's rows shown (the grid asks for the row on a line, the cursor for
// the line of its record) and its rows with a pending change.
//
// What a dataset does with them: reads the value at a position and the position of a
// value, finds the first value at or after a record and the last one at or before it,
// puts a value in or takes one out anywhere (a row begun, stored, deleted; the same
// position again and again when every row of a day is deleted from the first), moves
// the values after a record put in or taken out among the records held, walks them in
// order and renumbers them all at once after a save.
//
// Held as a sorted vector cut into chunks of at most ChunkSize values, with the largest
// value of each chunk and the position of each chunk's first value beside them. A value
// is found by a binary search over the chunks' largest values and then in its chunk, a
// position by a binary search over the chunks' first positions. Putting a value in or
// taking one out moves the values after it in its chunk only (a full chunk is cut in two,
// a chunk left empty goes, two neighbours that fit in half a chunk become one), never the
// rest of the set, which a plain sorted vector moves at every row deleted. The chunks'
// first positions are brought up to date lazily, from the first chunk changed on as far
// as a later read needs: deleting every row of a day from the first on, as a rebuild does,
// costs the same for each row whatever the number of rows after it. Shift, for a record
// put in or taken out among the records, touches every value after it, as moving the
// records themselves does. An order-statistics tree would bound each operation by the
// logarithm of the size too, but with a node and its pointers for every value and a
// cache miss at each level; runs of contiguous values keep the searches and the walk in
// order at the speed of a plain vector, and the memory at four bytes a value.
//
// Every read of a position needs it in range (0 to Size() - 1); values are ints as the
// dataset's record indexes are.
class TSortedIndexes {
public:
    static constexpr int ChunkSize = 512;

    int Size() const { return size_; }
    bool Empty() const { return size_ == 0; }
    // The value at position (0 to Size() - 1).
    int At(int position) const;
    // The position of value, -1 when it is not held.
    int Position(int value) const;
    // The number of values below value: the position it has, or would have once put in.
    int Rank(int value) const;
    // The first value at or above value, -1 when there is none.
    int FirstFrom(int value) const;
    // The last value at or below value, -1 when there is none.
    int LastUpTo(int value) const;

    // Puts value in at its place and returns its position; nothing changes when it is
    // held already.
    int Insert(int value);
    // Adds value, larger than every value held (a row read after those held).
    void Append(int value);
    // Takes out the value at position (0 to Size() - 1).
    void EraseAt(int position);
    // Takes value out; false when it was not held.
    bool Erase(int value);
    // Every value at or above `from` moves by delta (records were put in, or taken out,
    // before them). A negative delta needs no value held in [from + delta, from).
    void Shift(int from, int delta);
    // Each value v becomes map(v), or leaves when map(v) is negative; the values that stay
    // must keep their order.
    template <typename Map>
    void Rewrite(Map map);
    // Takes every value out and frees what held them.
    void Clear();

    // The values in ascending order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = int;
        using difference_type = std::ptrdiff_t;
        using pointer = const int*;
        using reference = int;

        int operator*() const { return (*chunks_)[chunk_][offset_]; }
        const_iterator& operator++()
        {
            if (++offset_ == (*chunks_)[chunk_].size()) {
                ++chunk_;
                offset_ = 0;
            }
            return *this;
        }
        bool operator==(const const_iterator& other) const { return chunk_ == other.chunk_ && offset_ == other.offset_; }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        friend class TSortedIndexes;
        const_iterator(const std::vector<std::vector<int>>* chunks, size_t chunk) : chunks_(chunks), chunk_(chunk) {}
        const std::vector<std::vector<int>>* chunks_;
        size_t chunk_;
        size_t offset_ = 0;
    };
    const_iterator begin() const { return const_iterator(&chunks_, 0); }
    const_iterator end() const { return const_iterator(&chunks_, chunks_.size()); }

private:
    // The first chunk whose largest value is at or above value; the chunk count when none.
    size_t chunkOfValue(int value) const;
    // The chunk that holds position (0 to Size() - 1).
    size_t chunkOfPosition(int position) const;
    // The position of the first value of chunk c, brought up to date as far as c.
    int startOf(size_t c) const;
    // Chunk c changed its number of values: the first positions after it are out of date.
    void resized(size_t c);
    void eraseIn(size_t c, size_t offset);
    void removeChunk(size_t c);
    // Joins chunk c and the one after it when together they fit in half a chunk.
    void mergeWithNext(size_t c);

    std::vector<std::vector<int>> chunks_;  // never an empty one
    std::vector<int> last_;                 // the largest value of each chunk
    mutable std::vector<int> start_;        // the position of each chunk's first value:
    mutable size_t valid_ = 0;              // up to date for the chunks below valid_
    int size_ = 0;
};

template <typename Map>
void TSortedIndexes::Rewrite(Map map)
{
    TSortedIndexes kept;
    for (const std::vector<int>& chunk : chunks_)
        for (const int value : chunk) {
            const int to = map(value);
            if (to >= 0)
                kept.Append(to);
        }
    *this = std::move(kept);
}
