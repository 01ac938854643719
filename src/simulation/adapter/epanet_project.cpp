/*
 * Wraps the life of one engine project: create makes it, openInput creates it and loads a file,
 * and the destructor releases it. A project is made once per object, so openInput cannot follow a
 * successful create. The text methods work as a pair, since textFromEngine remembers the bytes
 * that textForEngine later gives back.
 */
#include "simulation/adapter/epanet_project.h"

#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>

using namespace HydraulicSimulationStatusEnums;

EpanetProject::~EpanetProject()
{
    if (handle_ == nullptr)
        return;
    // A project built by calls (EN_init) has no input to close; deleting it
    // releases whatever network it holds.
    if (inputOpened_)
        EN_close(handle_);
    EN_deleteproject(handle_);
}

HydraulicSimulationStatus EpanetProject::create()
{
    // Creating again would overwrite handle_ and lose the first project, so the call is refused.
    if (handle_ != nullptr) {
        return makeEpanetStatus(Stage::CreateBackendContext, Operation::CreateBackendContext,
                                EntityType::Project, QString(),
                                QStringLiteral("EPANET project already exists"));
    }
    const int code = EN_createproject(&handle_);
    if (code == 0)
        return makeEpanetSuccess();
    return processEpanetReturnCode(*this, code, Stage::CreateBackendContext,
                                   Operation::CreateBackendContext,
                                   QStringLiteral("EN_createproject"), EntityType::Project,
                                   QString(), QStringLiteral("EPANET project creation failed"));
}

HydraulicSimulationStatus EpanetProject::openInput(const QString& path, const QString& reportPath)
{
    const HydraulicSimulationStatus created = create();
    if (!created.ok)
        return created;
    // Named variables, because the pointers given to EN_open must stay valid during the call.
    const QByteArray localPath = path.toLocal8Bit();
    const QByteArray localReportPath = reportPath.toLocal8Bit();
    const int code = EN_open(handle_, localPath.constData(), localReportPath.constData(), "");
    if (code == 0) {
        inputOpened_ = true;
        return makeEpanetSuccess();
    }
    HydraulicSimulationStatus status = processEpanetReturnCode(
        *this, code, Stage::OpenInput, Operation::OpenInput, QStringLiteral("EN_open"),
        EntityType::Project, path, QStringLiteral("Failed to open EPANET INP file"));
    // A nonzero code can still end in an ok status; the input then counts as open and the
    // destructor has to close it.
    if (status.ok)
        inputOpened_ = true;
    return status;
}

QString EpanetProject::errorMessage(int code) const
{
    if (code == 0)
        return QString();
    // The engine writes up to the given length plus a terminating zero.
    constexpr int maximumLength = 256;
    // Filled with zeros and one longer than the limit, so strlen below finds an end.
    std::array<char, maximumLength + 1> buffer{};
    if (EN_geterror(code, buffer.data(), maximumLength) != 0)
        return QStringLiteral("Unknown EPANET error code %1").arg(code);
    return QString::fromUtf8(buffer.data(), qsizetype(std::strlen(buffer.data())));
}

QString EpanetProject::textFromEngine(const char* bytes, std::size_t size) const
{
    // Without a zero byte find stops at bytes + size, and the whole field is the text.
    const std::size_t length = std::find(bytes, bytes + size, '\0') - bytes;
    const QByteArrayView view(bytes, qsizetype(length));
    const QString text = decodeEpanetText(view);
    if (hasEpanetStrayBytes(view))
        strayTexts_.insert(text, view.toByteArray());
    return text;
}

QByteArray EpanetProject::textForEngine(const QString& text) const
{
    // Matches only the exact decoded text, so a changed one is sent as UTF-8.
    const QByteArray* stray = strayTexts_.find(text);
    return stray ? *stray : text.toUtf8();
}

void EpanetProject::appendDiagnostic(const HydraulicSimulationDiagnostic& diagnostic) const
{
    diagnostics_.append(diagnostic);
}
