#pragma once

#include <QString>
#include <QtGlobal>

// Where the position marker of the maps comes from.
enum class GuiGpsSource : int {
    Off = 0,
    Gpsd = 1,
    SerialNmea = 2,
};

struct GuiGpsConfiguration {
    GuiGpsSource source = GuiGpsSource::Off;
    QString gpsdHost = QStringLiteral("127.0.0.1");
    quint16 gpsdPort = 2947;

    bool operator==(const GuiGpsConfiguration&) const = default;
};

// The word stored in gps/source for a source: "off", "gpsd" or "serial".
QString guiGpsSourceConfigName(GuiGpsSource source);

// The source of a stored word (blanks and letter case ignored); Off for any
// other text, so that nothing connects on a word the program does not know.
GuiGpsSource parseGuiGpsSourceSetting(const QString& text);
