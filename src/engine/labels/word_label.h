#pragma once
// One tag occurrence of a template: the exact text to search for (brackets
// included), the name shown to the user, the story it stands in, its
// occurrence number within that story and the format its value receives.

#include "engine/labels/label_font.h"
#include "engine/labels/label_story.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// The background colour that means "no colour": the grid paints it white and
// replacement sets no highlight for it.
inline constexpr quint32 kNoColor = 0x1FFFFFFF;

class TWordLabel {
public:
    TWordLabel();
    virtual ~TWordLabel();
    TWordLabel(const TWordLabel &) = delete;
    TWordLabel &operator=(const TWordLabel &) = delete;

    // Copies font, background colour, both names, position and story; the
    // display name is taken as it is, not derived again.
    void Assign(const TWordLabel &value);

    QString LabelName() const { return FLabelName; }
    // Stores the name and derives DisplayLabelName with the brackets the
    // options store holds at this moment.
    void SetLabelName(const QString &value);
    QString DisplayLabelName() const { return FDisplayLabelName; }

    // The owned font; change its attributes in place.
    TLabelFont &Font() { return *FFont; }
    const TLabelFont &Font() const { return *FFont; }

    quint32 BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(quint32 color) { FBackgroundColor = color; }

    int InTextPosition() const { return FInTextPosition; }
    void SetInTextPosition(int position) { FInTextPosition = position; }

    // The story the tag stands in; the main text unless discovery says else.
    const LabelStory &Story() const { return FStory; }
    void SetStory(const LabelStory &story) { FStory = story; }

private:
    std::unique_ptr<TLabelFont> FFont;
    quint32 FBackgroundColor = kNoColor;
    QString FLabelName;
    QString FDisplayLabelName;
    int FInTextPosition = 1;
    LabelStory FStory;
};

// The text of `labelName` between `left` and the first "<%" marker or, when
// there is none, the first `right`. Empty when that stretch is empty.
QString DeriveDisplayLabelName(const QString &labelName, const QString &left,
                               const QString &right);
