#pragma once
// The board's lists of cells: 100 ints filled with -1, ended by the first -1.

/// \brief A fixed list of cell indices in the board's list format: 100 ints, pre-filled with −1, the
/// entries ending at the first −1. Lives on the stack; never allocates.
///
/// Board operations take the raw array (`data()`) and append to it; nothing writes the closing −1,
/// which is why every list starts out cleared.
class CellIndexList {
public:
    /// \brief Room in every list.
    static constexpr int kCapacity = 100;

    /// \brief An empty list (all −1).
    CellIndexList() { clear(); }

    /// \brief Fills all 100 slots with −1.
    void clear() { Clear(cells_); }
    /// \brief Entries before the first −1.
    int size() const { return Length(cells_); }
    /// \brief True when the list has no entry.
    bool empty() const { return cells_[0] == -1; }
    /// \brief The raw slots, for the board's operations.
    int* data() { return cells_; }
    /// \brief The raw slots, read-only.
    const int* data() const { return cells_; }
    /// \brief Slot `i` (0…99); −1 past the entries.
    int operator[](int i) const { return cells_[i]; }

    /// \brief Fills a caller's 100-slot array with −1.
    static void Clear(int* list) {
        for (int i = 0; i < kCapacity; ++i) list[i] = -1;
    }
    /// \brief Entries of a 100-slot array before its first −1 (at most 100).
    static int Length(const int* list) {
        int n = 0;
        while (n < kCapacity && list[n] != -1) ++n;
        return n;
    }

private:
    int cells_[kCapacity];
};
