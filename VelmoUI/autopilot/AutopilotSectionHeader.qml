import QtQuick
import Velmo.Design

// A section title of the guided launch: upper case, mono, in the mascot's text colour.
Text {
    property string title

    topPadding: 6
    text: title.toUpperCase()
    font: {
        const f = BrandFonts.mono(11, Font.Bold)
        f.letterSpacing = 0.8
        return f
    }
    color: Theme.dark ? Theme.palette.belly : Theme.palette.text
}
