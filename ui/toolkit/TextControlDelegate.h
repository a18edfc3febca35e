#pragma once
// The delegate of a value text box's editor. It lives as long as its text box (which resets it
// before each editor): Escape cancels, Tab and Shift-Tab commit and move the panel's text focus on,
// Return and a click elsewhere commit. Control-Return inserts a line break (line feed, carriage
// return) into a text-valued box whose style has bit 30 set and is swallowed elsewhere. Typed
// characters are filtered by the value kind of the box's parameter (read through the core):
//
//   1 level     " +-DBdb.0123456789"        7 delay  " 'CUMSFTcumsft.0123456789"
//   2 frequency " KHZkhz.0123456789"        8 time   " 'MUSmus.0123456789"
//   3 Q         " .0123456789"              9 number " .0123456789"
//
// other kinds are not filtered. The commit (the text box's vSetValueFromText) is given by the box.

#include "ui/toolkit/EditDelegate.h"

#include <cstdint>

class CBaseControl;

class TextControlDelegate : public CEditDelegate
{
public:
    // The style bit of a text box whose text value may hold line breaks.
    static constexpr uint32_t STYLE_MULTI_LINE = 0x40000000;

    TextControlDelegate(CBaseControl* pParent, CommitFunction fnCommit);
    ~TextControlDelegate() override;

    void vTextDidChange(CInPlaceTextField& cField) override;

    // The characters a value kind keeps; null for a kind that is not filtered.
    static const char* pchAllowedCharacters(int32_t nKind);
    // The text with every character outside the kind's set removed (unchanged for other kinds).
    static std::string strFilter(int32_t nKind, const std::string& strText);

    CBaseControl* pcGetParent() const { return _parent; }

protected:
    void vOnCommandReturn(CInPlaceTextField& cField) override;
    void vOnTabCommitted() override;

private:
    int32_t nValueKind() const;

    CBaseControl* _parent;
};
