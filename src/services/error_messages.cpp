#include "services/error_messages.h"

#include "data/tallivar_error.h"

namespace ErrorMessages {

namespace {

QString fileMissingText() {
    return QStringLiteral(
        "A required Tallivar File is missing\n\n"
        "Tallivar will now close for protection\n"
        "Start Tallivar again and see Error File for details\n\n"
        "Possible reasons:\n"
        "Did you use BS426 to switch to another data source?\n"
        "If yes, have you attached the Data source (e.g. Flash Disk)\n\n"
        "OTHERWISE. To fix the problem:\n"
        "Start the program Open another Database - BS426 - its on the Setup tab on the menu\n"
        "Use that program to select a Tallivar data folder");
}

QString systemErrorText() {
    return QStringLiteral(
        "     SYSTEM ERROR\n\n"
        "Tallivar will now close for data protection\n\n"
        "Start Tallivar again\n"
        "On the menu File tab, click Error File - BS499\n"
        "Details of the Error will be shown");
}

QString report(const QString& opening, const QString& fileName, const QString& source, const QString& message,
               const QString& detail) {
    return opening + fileName + QStringLiteral(" file\n\n") + source + QStringLiteral("\n\n") + message +
           QStringLiteral("\n\n") + detail;
}

}  // namespace

QString errorNumberText(int number) {
    // The number is right-aligned in 10 places, so 26 comes out with eight blanks before it; a
    // longer number is not cut.
    return QStringLiteral("Error Number ") + QStringLiteral("%1").arg(number, 10);
}

QString errtrapaText(int number) {
    switch (number) {
        case ErrorNumber::TableCorrupted:
            return QStringLiteral("Table is corrupted");
        case ErrorNumber::DeviceNotReady:
            return QStringLiteral("Device is not ready");
        case ErrorNumber::WriteFailed:
            return QStringLiteral(
                "Error writing record \n\n"
                "Possible reasons:\n\n"
                "1. Make sure the files in the Tallivar folder are NOT Read Only\n\n"
                "2. To update files on a CD drive you must use a Rewritable drive");
        case ErrorNumber::FileInUse:
            return QStringLiteral(
                "Operation cancelled - Files are in use\n\n"
                "Possible reasons:\n"
                "Another Tallivar session is running and is using the files");
        case ErrorNumber::NotAnObject:
            return QStringLiteral("Member <name> does not evaluate to an object");
        case ErrorNumber::ReadOnlyMedia:
            return QStringLiteral("Critical Error:\n\nYou cannot change the files on this media e.g. CD");
        case ErrorNumber::FileMissing:
        case ErrorNumber::FileMissingAlt:
            return fileMissingText();
        default:
            return systemErrorText();
    }
}

std::optional<QString> descriptionOf(int number) {
    switch (number) {
        case ErrorNumber::TableCorrupted:
            return QStringLiteral("Table is corrupted");
        case 13:
            return QStringLiteral("Alias not found.");
        case 15:
            return QStringLiteral("Not a table/DBF");
        case 19:
            return QStringLiteral("Index file does not match table");
        case 5:
            return QStringLiteral("Problem with Index. Err No 5");
        case 41:
            return QStringLiteral("Memo file is missing/invalid");
        case 114:
            return QStringLiteral("Index does not match table.");
        case 1707:
            return QStringLiteral("Structural CDX file not found");
        case 26:
            return QStringLiteral("Table is not ordered (cdx is missing)");
        case ErrorNumber::FileMissing:
            return QStringLiteral("File does not exist");
        case ErrorNumber::DeviceNotReady:
            return QStringLiteral("I/O failure. Check if CD is inserted");
        default:
            return std::nullopt;
    }
}

// Rewords a single number for the menu and takes the rest from descriptionOf, so a description
// added there reaches the menu too.
std::optional<QString> menuDescriptionOf(int number) {
    if (number == ErrorNumber::TableCorrupted) return QStringLiteral("Data file is corrupted");
    return descriptionOf(number);
}

// For 13 this gives "Alias not found." and the error number on a line below; for a number without
// a description only the error number remains, with no empty line before it.
QString detailText(const std::optional<QString>& description, int number) {
    return (description ? *description + QLatin1Char('\n') : QString()) + errorNumberText(number);
}

QString errtrapReport(const QString& fileName, const QString& source, const QString& message,
                      const QString& detail) {
    return report(QStringLiteral("Error occurred. Error using "), fileName, source, message, detail);
}

// Same layout as errtrapReport; only the opening tells that the error arose in menu code.
QString menuertrapReport(const QString& fileName, const QString& source, const QString& message,
                         const QString& detail) {
    return report(QStringLiteral("Error executing MENU code. Error using "), fileName, source, message,
                  detail);
}

QString errtrapText(int number) {
    switch (number) {
        case ErrorNumber::DeviceNotReady:
            return QStringLiteral(
                "Device is not ready\n\nCheck if CD has been inserted in the correct drive");
        case ErrorNumber::WriteFailed:
            return QStringLiteral(
                "Error writing record \n\nTo update files on a CD drive you must use a Rewritable drive");
        case ErrorNumber::ReadOnlyMedia:
            return QStringLiteral("Critical Error:\n\nYou cannot change the files on this media e.g. CD");
        case ErrorNumber::FileMissing:
            return QStringLiteral(
                "File does not exist on this Drive or in this Directory\n\n"
                "If attempting to read from CD check if correct CD has been inserted\n"
                "Otherwise, check your directory configuration using Program QD197");
        default:
            return QStringLiteral("SYSTEM ERROR. See Error File for details");
    }
}

QString errcatcherText(int number, const QString& programCode, const QString& supportSite) {
    // While a program is being started, a missing file is taken to be the program itself, so the
    // text names its code twice: as what was not found and as what to download. The support site
    // appears only in the text for the other numbers.
    if (number == ErrorNumber::FileMissing)
        return QStringLiteral("Program ") + programCode + QStringLiteral(" not found\n\n") +
               QStringLiteral("Click on the Tallivar on the Web option on the Help menu\n") +
               QStringLiteral("Use the link to visit the Tallivar web site. On the web site,\n") +
               QStringLiteral("navigate to Program Updates and download program: ") + programCode;
    return QStringLiteral("Unexpected Error starting ") + programCode + QStringLiteral("\n\n") +
           QStringLiteral("Please report problem and following error number to ") + supportSite +
           QStringLiteral("\nError No: ") + QString::number(number);
}

QString diskFullText(const QString& folder) {
    return QStringLiteral("The disk holding %1 is full").arg(folder);
}

// Both values go into one arg() call, which fills the places in a single pass: a "%2" that happens
// to occur in the reason stays as it is, where chained calls would replace it.
QString keptInErrlogText(const QString& whyNotErrfile, const QString& commonFolder) {
    return QStringLiteral("The error could not be written to errfile: %1\nIt was written to errlog in %2")
        .arg(whyNotErrfile, commonFolder);
}

// For the case that both errfile and errlog failed. The arguments follow the numbering of the
// places: the reason for errfile, the folder, then the reason for errlog.
QString keptOnStandardErrorText(const QString& whyNotErrfile, const QString& commonFolder,
                                const QString& whyNotErrlog) {
    return QStringLiteral(
               "The error could not be written to errfile: %1\nNor to errlog in %2: %3\n"
               "It was written to standard error")
        .arg(whyNotErrfile, commonFolder, whyNotErrlog);
}

// The number is added without padding, unlike in errorNumberText: "Cannot open" with 3 ends in
// "Error 3" after a blank line.
QString platformDefaultText(int number, const QString& message) {
    return message + QStringLiteral("\n\nError ") + QString::number(number);
}

}  // namespace ErrorMessages
