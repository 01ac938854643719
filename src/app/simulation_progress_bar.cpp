#include "app/simulation_progress_bar.h"

#include "simulation/epanet_clock_text.h"

#include <algorithm>

namespace {

constexpr int kWholePass = 1000;

} // namespace

SimulationProgressBar::SimulationProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("simulationProgress"));
    setRange(0, kWholePass);
    // Over the whole bar, the text needs no room beside it.
    setAlignment(Qt::AlignCenter);
    hide();
}

void SimulationProgressBar::start(qint64 durationS, int passes)
{
    durationS_ = durationS;
    fit(passes);
    showProgress(0, 0, passes, 0);
    show();
}

void SimulationProgressBar::showProgress(int permille, int pass, int passes, qint64 timeS)
{
    if (passes != fittedPasses_)
        fit(passes);
    setValue(permille);
    setFormat(progressText(permille, pass, passes, timeS));
}

// The bar is the pass's own: what a later pass costs is not known before it
// runs.
QString SimulationProgressBar::progressText(int permille, int pass, int passes, qint64 timeS)
{
    QString text = tr("%1 %2 · %3 %")
                       .arg(pass == 0 ? tr("Hydraulics") : tr("Water quality"), epanetClockText(timeS))
                       .arg(permille / 10.0, 0, 'f', 1);
    if (passes > 1)
        text += tr(" · pass %1 of %2").arg(pass + 1).arg(passes);
    return text;
}

// The widest text a pass of the run shows is the one at its end.
void SimulationProgressBar::fit(int passes)
{
    fittedPasses_ = passes;
    int widest = 0;
    for (const int pass : {0, passes - 1})
        widest = std::max(widest, fontMetrics().horizontalAdvance(progressText(kWholePass, pass, passes, durationS_)));
    setFixedWidth(widest + 2 * fontMetrics().averageCharWidth());
}
