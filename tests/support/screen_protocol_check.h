#pragma once

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include "core/host.h"
#include "data/caption_store.h"
#include "data/flag_store.h"
#include "data/form_positions.h"

// The screen services' protocol on a real window: what a test stores in the program folder
// before the screen opens, and what it checks once the screen is shown.
struct ProtocolCase {
    QString screen;     // the name the services know the screen by
    QString control;    // a control with a caption
    QString english;    // its caption
    bool flags = true;  // flags shown, the other language in force
};

// Inside the test screen (800x600) with room for a frame: a placement partly outside the screen
// is moved in.
inline const QRect StoredPlacement(40, 30, 700, 520);

inline QByteArray flagPicture(Qt::GlobalColor colour) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline QString translated(const QString& screen) { return QStringLiteral("Écran %1").arg(screen); }

// A stored geometry, the two flag pictures and the translation of the screen's caption and of
// one control; the host shows flags in the other language, or no flags.
inline void prepareProtocol(Host& host, const ProtocolCase& c) {
    FormPosition r;
    r.usercd = host.puusercd;
    r.formname = c.screen;
    r.t = StoredPlacement.top();
    r.l = StoredPlacement.left();
    r.w = StoredPlacement.width();
    r.h = StoredPlacement.height();
    r.balloons = true;
    FormPositions(host.programFolder).save(r);
    const FlagStore flags(host.programFolder);
    flags.add(1, flagPicture(Qt::red));
    flags.add(2, flagPicture(Qt::blue));
    CaptionStore(host.programFolder)
        .add({{c.screen, {}, c.screen, {}, translated(c.screen), false, 1},
              {c.screen, c.screen, c.control, {}, QStringLiteral("Traduit"), false, 1}});
    host.puShowflag = c.flags;
    host.eflag = 1;
    host.oflag = 2;
    host.PA_altlang = true;
}

inline bool showsAPicture(const QWidget* flag) {
    if (const auto* label = qobject_cast<const QLabel*>(flag)) return !label->pixmap().isNull();
    if (const auto* button = qobject_cast<const QAbstractButton*>(flag)) return !button->icon().isNull();
    return false;
}

// The screen opened where it was stored, in the other language with its flag (or in English
// without one); the flag turns it back to English; closing stores where it was.
inline void expectProtocolRan(QWidget& window, const Host& host, const ProtocolCase& c,
                              const QString& englishCaption, const QString& otherCaption) {
    // The size as stored, unless the screen's layout needs more.
    QCOMPARE(window.pos(), StoredPlacement.topLeft());
    QCOMPARE(window.size(), StoredPlacement.size().expandedTo(window.minimumSize()));
    auto* flag = window.findChild<QWidget*>(QStringLiteral("FLAG"));
    QVERIFY(flag);
    auto* control = window.findChild<QWidget*>(c.control);
    QVERIFY(control);
    const auto text = [&] {
        if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
        return qobject_cast<QAbstractButton*>(control)->text();
    };
    if (!c.flags) {
        QVERIFY(!flag->isVisibleTo(&window));
        QCOMPARE(window.windowTitle(), englishCaption);
        QCOMPARE(text(), c.english);
        return;
    }
    QVERIFY(flag->isVisibleTo(&window));
    QVERIFY(showsAPicture(flag));
    QCOMPARE(window.windowTitle(), otherCaption);
    QCOMPARE(text(), QStringLiteral("Traduit"));

    QTest::mouseClick(flag, Qt::LeftButton);
    QCOMPARE(window.windowTitle(), englishCaption);
    QCOMPARE(text(), c.english);

    window.move(90, 80);
    const QSize size = window.size();
    window.close();
    const std::optional<FormPosition> saved = FormPositions(host.programFolder).find(host.puusercd, c.screen);
    QVERIFY(saved);
    QCOMPARE(QRect(saved->l, saved->t, saved->w, saved->h), QRect(QPoint(90, 80), size));
}
