#pragma once

#include <QString>
#include <optional>

// The table userpref of the program folder: each user's choice of the User Guide, "R" the
// on-line guide and "L" the local copy. Opened for each read or write and closed again.
class UserPrefs {
public:
    explicit UserPrefs(QString programFolder) : folder_(std::move(programFolder)) {}

    std::optional<QString> UserGuid(int usercd) const;
    // Writes the user's row, adding it when the user has none yet.
    void setUserGuid(int usercd, const QString& choice);

private:
    QString folder_;
};
