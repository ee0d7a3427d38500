#pragma once

#include <QString>
#include <optional>

// One row of formposn: where a user last left a screen, and the preferences kept with it.
struct FormPosition {
    int usercd = 0;
    QString formname;  // the screen's name; "MENUSIZE" is the host's main window
    int t = 0;         // top, left, width, height in pixels
    int l = 0;
    int w = 0;
    int h = 0;
    bool balloons = false;
    bool usepredict = false;
    QString userfont;  // empty: no font of the user's own on this screen
    int userfontsz = 0;
    bool userfontbo = false;
};

// The table formposn of the program folder, opened for each call and closed again, so that
// every program of the suite and every user keeps records in the one table. One row per
// (user, screen): a save writes that row alone, whoever saved it first.
class FormPositions {
public:
    explicit FormPositions(QString programFolder) : folder_(std::move(programFolder)) {}

    std::optional<FormPosition> find(int usercd, const QString& formname) const;
    // Writes the geometry, balloons and usepredict of the record; its font fields are kept
    // when the row exists and stay empty when it is new.
    void save(const FormPosition& record) const;
    // Writes the geometry alone (the host's main window).
    void saveGeometry(const FormPosition& record) const;

private:
    QString folder_;
};
