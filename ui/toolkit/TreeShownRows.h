#pragma once
// The rows a user has opened in one of the wall-remote editors' trees, kept across the rebuild
// that every addition or removal makes: copies of the shown rows are taken before the change and,
// once the tree is filled again, exactly the rows that are the same row as one of the copies are
// shown. A removal also gives a target back to the tree; each editor has its own rule for when the
// row that offers it again shows, so the caller finds that row and says which neighbour counts.
//
// TTree is any of the editors' trees: rows in a flat list (nGetItemCount, pcGetItem), a shown flag
// per row (bIsItemVisible, vSetItemVisible) and its own static bIsSameTreeNode, which says what
// makes a row of the rebuilt tree the same row. Main thread only.

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

template <class TTree> class CTreeShownRows
{
public:
    using TItem = std::remove_pointer_t<decltype(std::declval<const TTree&>().pcGetItem(0))>;

    // Copies (without children) of the tree's shown rows but pcSkip: an addition leaves out the row
    // it takes from the tree.
    explicit CTreeShownRows(const TTree& cTree, const TItem* pcSkip = nullptr)
    {
        for (int32_t n = 0; n < cTree.nGetItemCount(); ++n)
            if (const TItem* pc = cTree.pcGetItem(n); pc && cTree.bIsItemVisible(n) && pc != pcSkip)
            {
                m_vecRows.push_back(*pc);
                m_vecRows.back().m_vecChildren.clear();
            }
    }

    bool bIsEmpty() const { return m_vecRows.empty(); }

    // Shows exactly the rows of the rebuilt tree that are the same row as a copy; with no copies the
    // tree keeps the rows its rebuild shows.
    void vRestore(TTree& cTree) const
    {
        if (m_vecRows.empty())
            return;
        for (int32_t n = 0; n < cTree.nGetItemCount(); ++n)
        {
            bool bShown = false;
            if (const TItem* pc = cTree.pcGetItem(n))
                for (const TItem& c : m_vecRows)
                    if (TTree::bIsSameTreeNode(c, *pc))
                    {
                        bShown = true;
                        break;
                    }
            cTree.vSetItemVisible(n, bShown);
        }
    }

    // The first row for which fn holds; -1 when none does.
    template <class Fn> static int32_t nFindRow(const TTree& cTree, const Fn& fn)
    {
        for (int32_t n = 0; n < cTree.nGetItemCount(); ++n)
            if (const TItem* pc = cTree.pcGetItem(n); pc && fn(*pc))
                return n;
        return -1;
    }

    // Shows row nRow (a target given back to the tree) when the row just above it, else the one just
    // below, is shown and fnTwin holds for it; nothing for a row outside the tree.
    template <class Fn> static void vShowReturnedRow(TTree& cTree, int32_t nRow, const Fn& fnTwin)
    {
        if (nRow < 0 || nRow >= cTree.nGetItemCount())
            return;
        const auto bShownTwin = [&](int32_t k)
        {
            const TItem* pc = cTree.pcGetItem(k);
            return pc && cTree.bIsItemVisible(k) && fnTwin(*pc);
        };
        if (bShownTwin(nRow - 1) || bShownTwin(nRow + 1))
            cTree.vSetItemVisible(nRow, true);
    }

private:
    std::vector<TItem> m_vecRows;
};
