#pragma once

#include <QProgressBar>

// How far a run has come, at the end of the status bar while it runs: the
// pass under way, the simulation time it has reached and its share, and,
// when there are several, which pass of how many. The simulation time moves
// in the text even while a long run's bar seems to stand still. The bar is
// as wide as the widest text of the run, so that the text is whole and the
// bar keeps its width while the run goes.
class SimulationProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit SimulationProgressBar(QWidget* parent);

    // A run of that many passes over the duration starts.
    void start(qint64 durationS, int passes);
    void showProgress(int permille, int pass, int passes, qint64 timeS);

private:
    static QString progressText(int permille, int pass, int passes, qint64 timeS);
    void fit(int passes);

    qint64 durationS_ = 0;
    int fittedPasses_ = 0;
};
