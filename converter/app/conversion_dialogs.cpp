// The conversion option dialogs of the converter application.
