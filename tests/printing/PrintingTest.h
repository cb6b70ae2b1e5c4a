// Shared set-up of the printing tests: the fixed measurer, a page without a printer
// (758 x 1037) and a fresh grid control.
#pragma once

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>

#include "FixedMeasurer.h"
#include "support/ScriptedDialogs.h"
#include "printing/ReportControl.h"

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TReportControl::setPrinterPageSource([] { return std::optional<QSize>(); });
        grid = std::make_unique<TReportControl>();
    }
    void TearDown() override
    {
        grid.reset();
        TReportControl::setPrinterPageSource(nullptr);
    }

    bool load(const QByteArray& bytes)
    {
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        return grid->LoadFromStream(buffer, 0);
    }
    QByteArray save()
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        grid->SaveToStream(buffer, 0);
        return bytes;
    }
    TReportCell* cell(int line, int index) const { return grid->line(line)->cell(index); }

    FixedMeasurer measurer;
    ScriptedDialogs dialogs;
    std::unique_ptr<TReportControl> grid;
};

// "w,w|w" for the widths of each line; an owner shows "+n" for its n slaves, a slave "^".
std::string layoutOf(const TReportControl& grid);
