#pragma once
// The search object of a range: finds exact text inside the range and moves
// the range onto the match.

#include <QString>
#include <optional>

class WordRange;

// Values of Wrap.
enum WdFindWrap { wdFindStop = 0, wdFindContinue = 1 };

class WordFind {
public:
    struct Settings {
        bool forward = true;
        int wrap = wdFindStop;
    };

    // Format criteria are not supported, so there are none to clear.
    void ClearFormatting() {}

    int Wrap() const;
    void SetWrap(int wrap);
    bool Forward() const;
    void SetForward(bool forward);

    // Searches for `findText` (exact, letter case counts) from the range's
    // start to its end; with wdFindContinue the rest of the document is
    // searched from its beginning too. On a match the range covers it and
    // the result is true. Unset arguments take the object's settings.
    bool Execute(const QString &findText, std::optional<bool> forward = std::nullopt,
                 std::optional<int> wrap = std::nullopt);

private:
    friend class WordRange;
    explicit WordFind(WordRange *range) : m_range(range) {}

    WordRange *m_range;
};
