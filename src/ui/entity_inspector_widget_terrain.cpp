/*
 * Fetches a terrain height for the inspected node from the terrain server and writes it into the
 * hydraulic model. A request snapshots the node's id and position, and the answer is applied only
 * if the selection and the position still match. terrainRequestActive_ allows one request at a
 * time and makes the response handler ignore answers nobody waits for. Failures end in
 * handleTerrainElevationError, which frees the button before it shows the message, while an answer
 * for a node no longer selected is dropped without a message.
 */
#include "ui/entity_inspector_widget.h"

#include "map/interface_server_map.h"
#include "model/hydraulic_data.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <cmath>

namespace {

const QString kNodeGone = QStringLiteral("The node no longer exists in the hydraulic model.");
const QString kRetrieveText = QStringLiteral("Retrieve Terrain Elevation");

// Both ends of each range count as valid, so latitude 90 and longitude -180 pass, while NaN or
// infinity is refused before it can reach the request path.
bool validPosition(const CoordinateWGS84& c)
{
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90.0
        && c.latitude <= 90.0 && c.longitude >= -180.0 && c.longitude <= 180.0;
}

// The match is exact and case-sensitive: "egm96" becomes "EGM96", and a code not listed here is
// shown as received.
QString datumText(const QString& datum)
{
    if (datum == u"egm2008")
        return QStringLiteral("EGM2008");
    if (datum == u"egm96")
        return QStringLiteral("EGM96");
    if (datum == u"wgs84-ellipsoid")
        return QStringLiteral("WGS84 ellipsoid");
    if (datum == u"local")
        return QStringLiteral("local datum");
    if (datum.isEmpty() || datum == u"unknown")
        return QStringLiteral("unknown vertical datum");
    return datum;
}

// " (dataset, datum, resolution)" after the height of a successful answer.
QString answerDetails(const QString& dataset, const QString& datum, double resolution)
{
    QStringList details;
    if (!dataset.isEmpty())
        details.append(dataset);
    // The datum is added even when unknown, so the parentheses are never empty.
    details.append(datumText(datum));
    // Below 10 m one decimal is kept: 2.5 gives "2.5 m", 30 gives "30 m". The caller passes -1
    // when the answer has no numeric resolution, and this test then leaves the part out.
    if (std::isfinite(resolution) && resolution > 0.0)
        details.append(QStringLiteral("%1 m source resolution")
                           .arg(QString::number(resolution, 'f', resolution < 10.0 ? 1 : 0)));
    return QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
}

} // namespace

void EntityInspectorWidget::requestTerrainElevation()
{
    if (!data_ || uuid_.isNull() || !terrainServer_ || terrainRequestActive_)
        return;
    // Read afresh from the model, as the node may have been deleted since the inspector was
    // filled.
    const std::optional<HydraulicNodeCommonData> node = data_->nodeCommonData(kind_, uuid_);
    if (!node) {
        handleTerrainElevationError(kNodeGone);
        return;
    }
    if (!validPosition(node->coordinate)) {
        handleTerrainElevationError(QStringLiteral("The node does not have a valid WGS84 position."));
        return;
    }
    // The snapshot and the active flag are set before the server call. Were the flag set
    // afterwards, an immediate refusal would clear it first and the button would then stay in its
    // retrieving state.
    terrainRequestNode_ = uuid_;
    terrainRequestLongitude_ = node->coordinate.longitude;
    terrainRequestLatitude_ = node->coordinate.latitude;
    terrainRequestAltitude_ = node->coordinate.altitude;
    setTerrainStatusText(QString());
    setTerrainElevationRequestActive(true);
    // Fixed notation with eight decimals avoids exponents for tiny values, and a plain %1 ignores
    // the locale: 47.5 is sent as 47.50000000.
    const QString path = QStringLiteral("/terrain/v1/elevation?latitude=%1&longitude=%2")
                             .arg(terrainRequestLatitude_, 0, 'f', 8)
                             .arg(terrainRequestLongitude_, 0, 'f', 8);
    // A refusal may come back at once, inside this call.
    terrainServer_->requestTerrainElevation(path);
}

void EntityInspectorWidget::handleTerrainElevationResponse(const QByteArray& json)
{
    if (!terrainRequestActive_)
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON whose top level is an array is refused too, since the fields below are read from
    // an object.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        handleTerrainElevationError(
            QStringLiteral("The ZARVO terrain subsystem returned invalid JSON: %1")
                .arg(parseError.errorString()));
        return;
    }
    const QJsonObject answer = document.object();
    if (answer.value(QStringLiteral("status")).toString() != u"ready") {
        const QString error = answer.value(QStringLiteral("error")).toString();
        handleTerrainElevationError(!error.isEmpty() ? error
                                                     : QStringLiteral("The ZARVO terrain subsystem "
                                                                      "did not return a successful "
                                                                      "response."));
        return;
    }
    const QJsonValue elevationValue = answer.value(QStringLiteral("elevation_m"));
    if (!elevationValue.isDouble()) {
        handleTerrainElevationError(
            QStringLiteral("The ZARVO terrain subsystem returned no elevation for this position."));
        return;
    }
    const double elevation = elevationValue.toDouble();
    const QString dataset = answer.value(QStringLiteral("dataset")).toString();
    const QString datum = answer.value(QStringLiteral("vertical_datum")).toString();
    const QJsonValue resolutionValue = answer.value(QStringLiteral("nominal_resolution_m"));
    const double resolution = resolutionValue.isDouble() ? resolutionValue.toDouble() : -1.0;

    // The user selected another node meanwhile, so writing now would change the wrong one. Only
    // the request state is reset.
    if (uuid_ != terrainRequestNode_) {
        setTerrainElevationRequestActive(false);
        return;
    }
    const std::optional<HydraulicNodeCommonData> node
        = data_ ? data_->nodeCommonData(kind_, uuid_) : std::nullopt;
    if (!node) {
        handleTerrainElevationError(kNodeGone);
        return;
    }
    // Compared with the full-precision snapshot, not the rounded path. The tolerance is in
    // degrees, about 0.01 mm of latitude, so in practice any move rejects the answer.
    if (std::abs(node->coordinate.latitude - terrainRequestLatitude_) > 1e-10
        || std::abs(node->coordinate.longitude - terrainRequestLongitude_) > 1e-10) {
        handleTerrainElevationError(QStringLiteral("The node position changed while the terrain "
                                                   "elevation was being retrieved. Please try again."));
        return;
    }
    // The finite test comes first, so that a non-finite height never reaches the model.
    if (!std::isfinite(elevation) || !setTerrainElevation(elevation)) {
        handleTerrainElevationError(QStringLiteral(
            "The retrieved terrain elevation could not be written to the hydraulic model."));
        return;
    }
    // Always metres: the text reports what the terrain store answered.
    const QString metres = QString::number(elevation, 'f', 3);
    const QString details = answerDetails(dataset, datum, resolution);
    // The <br> tags make the tooltip rich text, so the server's dataset and datum names are
    // escaped for it.
    if (terrainRetrieveButton_)
        terrainRetrieveButton_->setToolTip(
            QStringLiteral("Uses the ZARVO terrain subsystem and its shared DEM cache.<br>Accuracy "
                           "depends on the dataset and local terrain.<br>Last result: %1 m%2")
                .arg(metres, details.toHtmlEscaped()));
    setTerrainStatusText(QStringLiteral("Retrieved %1 m%2.").arg(metres, details));
    setTerrainElevationRequestActive(false);
}

// Also serves failures found before a request became active; clearing the flag again does no harm
// then.
void EntityInspectorWidget::handleTerrainElevationError(const QString& message)
{
    setTerrainStatusText(QString());
    terrainRequestActive_ = false;
    if (terrainRetrieveButton_) {
        terrainRetrieveButton_->setText(kRetrieveText);
        updateElevationModeUi();
    }
    showTerrainElevationErrorMessage(message);
}

void EntityInspectorWidget::setTerrainElevationRequestActive(bool active)
{
    terrainRequestActive_ = active;
    if (!terrainRetrieveButton_)
        return;
    terrainRetrieveButton_->setText(
        active ? QStringLiteral("Retrieving Terrain Elevation...") : kRetrieveText);
    updateElevationModeUi();
}

void EntityInspectorWidget::setTerrainStatusText(const QString& text)
{
    if (terrainStatusLabel_)
        terrainStatusLabel_->setText(text);
}

void EntityInspectorWidget::showTerrainElevationErrorMessage(const QString& message)
{
    // Closing the earlier box first keeps repeated failures from stacking up.
    if (terrainErrorBox_)
        terrainErrorBox_->close();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Terrain Elevation"),
        QStringLiteral("The terrain elevation could not be retrieved."), QMessageBox::Ok, window());
    // Must precede the label loop, because QMessageBox creates the informative label only when
    // this text is set.
    box->setInformativeText(message);
    // The message may be a download's failure text: never read as markup.
    // The box's own text format reaches only its main text.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks only the inspector's window, and open() returns at once, so the handler does not wait
    // for the user.
    box->setWindowModality(Qt::WindowModal);
    terrainErrorBox_ = box;
    box->open();
}
