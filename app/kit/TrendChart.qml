import QtQuick
import Hushtally.Kit

// One series of dated values as a line over a soft area, with the pointer readout. The pages set the
// height; the chart takes the width it gets.
ChartView {
    id: trend
    Accessible.name: model ? model.label : ""
}
