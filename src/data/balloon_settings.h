#pragma once

#include <QString>
#include <optional>

// The table balloons of the program folder: whether a screen of the suite shows its help
// balloons, one record per screen name. Opened for each call and closed again.
class BalloonSettings {
public:
    explicit BalloonSettings(QString programFolder) : folder_(std::move(programFolder)) {}

    // The screen's showthem; nothing when it has no record.
    std::optional<bool> showthem(const QString& formname) const;
    void add(const QString& formname, bool showthem) const;

private:
    QString folder_;
};
