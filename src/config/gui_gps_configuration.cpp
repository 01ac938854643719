/*
 * Converts between a GPS source and its stored word; parsing compares against the words the
 * writing direction produces, so the two cannot drift apart.
 */
#include "config/gui_gps_configuration.h"

QString guiGpsSourceConfigName(GuiGpsSource source)
{
    switch (source) {
    case GuiGpsSource::Gpsd:
        return QStringLiteral("gpsd");
    case GuiGpsSource::SerialNmea:
        return QStringLiteral("serial");
    case GuiGpsSource::Off:
        break;
    }
    return QStringLiteral("off");
}

GuiGpsSource parseGuiGpsSourceSetting(const QString& text)
{
    const QString word = text.trimmed().toLower();
    // " GPSD " has become "gpsd" here and matches; a new source must join this list to be
    // recognised.
    for (const GuiGpsSource source : {GuiGpsSource::Gpsd, GuiGpsSource::SerialNmea}) {
        if (word == guiGpsSourceConfigName(source))
            return source;
    }
    return GuiGpsSource::Off;
}
