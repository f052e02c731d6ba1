import Vantoria.Screens

// The app's window; main.cpp hands it the app model and the clock.
MainWindow {}
