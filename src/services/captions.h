#pragma once

#include <QHash>
#include <QString>

class CaptionStore;
class ScreenControl;
class ScreenWindow;

// wfCaptions: the caption each control had when it was first switched in this run, by the key
// of the control, shared by every screen: switching back to English restores it, whichever
// screen of that name recorded it.
class CaptionCursor {
public:
    struct Row {
        QString foname;
        QString dadname;
        QString labelname;
        QString oecaption;        // the caption as it was when first switched
        bool gotcaption = false;  // a translation was applied
        bool canvary = false;     // the program changes the caption at run time: left alone
    };

    // The key of a control: the screen name padded to 8, the parent path padded to 40 (or cut to
    // its last 40), the control name trimmed and padded to 15, upper-cased.
    static QString key(const QString& screen, const QString& path, const QString& control);

    Row* find(const QString& key);
    Row& add(const QString& key, Row row);
    int size() const { return static_cast<int>(rows_.size()); }

private:
    QHash<QString, Row> rows_;
};

// getcaptions: switches every caption of the screen to the other language (code "o") or back
// to English (any other code): the screen's own caption, each control placed on it, the pages of
// its page frames and what they hold, and the buttons of its option groups. Command groups,
// grids, containers and the lists of combo and list boxes keep their texts.
void getcaptions(ScreenWindow& screen, const QString& screenName, const QString& code,
                 CaptionCursor& wfCaptions, CaptionStore& captions);

// readcaptions: one control to the other language, recording its present caption first.
void readcaptions(const QString& screenName, const QString& path, ScreenControl& control,
                  CaptionCursor& wfCaptions, CaptionStore& captions);
// resetcaptions: one control back to the caption recorded at its first switch.
void resetcaptions(const QString& screenName, const QString& path, ScreenControl& control,
                   CaptionCursor& wfCaptions);

// getcaption: one caption by its key (as CaptionCursor::key builds it): for code "o" the other
// language's when it is not empty, else the English one; for any other code the English one;
// the placeholder `notFound` (the run's initchar) when no record has the key.
QString getcaption(const QString& key, const QString& code, CaptionStore& captions, const QString& notFound);
