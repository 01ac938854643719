#pragma once

#include <QSlider>
#include <QString>

// A horizontal slider that knows its default value, unit and display scale,
// explains them in its tooltip and returns to the default on a right click.
class MapSymbologySlider : public QSlider {
    Q_OBJECT

public:
    MapSymbologySlider(int minimum, int maximum, int defaultValue, const QString& description,
                       const QString& suffix, QWidget* parent = nullptr, double displayScale = 1.0,
                       int decimals = 0);

    int defaultValue() const { return defaultValue_; }
    void setDefaultValue(int value) { defaultValue_ = value; }
    const QString& description() const { return description_; }
    void setDescription(const QString& description) { description_ = description; }
    const QString& suffix() const { return suffix_; }
    void setSuffix(const QString& suffix) { suffix_ = suffix; }
    // Shown number = slider value times the scale.
    double displayScale() const { return displayScale_; }
    void setDisplayScale(double scale) { displayScale_ = scale; }
    int decimals() const { return decimals_; }
    void setDecimals(int decimals) { decimals_ = decimals; }

    void updateToolTip();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString shown(int value) const;

    int defaultValue_ = 0;
    QString description_;
    QString suffix_;
    double displayScale_ = 1.0;
    int decimals_ = 0;
};
