// SPDX-License-Identifier: MIT
// Java declarations of the native methods of the climate library libSorvane.so.
package ext;

/**
 * The native methods of libSorvane.so. Each one calls the C function of the same name without the
 * trailing "1" (Sorvane.h documents arguments, units, codes and the time convention). A buffer argument
 * is a triple: a primitive array (isDirect false) or a direct NIO buffer (isDirect true), a byte offset
 * into it, and the isDirect flag. The element type follows the C argument: int[] (or an IntBuffer) for
 * int values such as counts, parameter ids, the ids of getValueExt1 and the new climate id of
 * setClimateFile1 and setClimateDerivated1 (int[1]); double[] (or a DoubleBuffer) for double values;
 * byte[] holding a NUL-terminated text for the file names of getClimateType1 and getInfoToParam1. A
 * buffer that is too short, misaligned or of the wrong type throws IllegalArgumentException and the
 * library is not called. Ids are 32-bit in the library; only the low 32 bits of a long id reach it.
 * Results are the library's codes (0 success). Calls must come from one thread at a time. Give every
 * output its own array: the JVM may hand the library a copy of an array, and two copies of one array
 * overwrite each other on return. The class loads the library with System.loadLibrary("Sorvane") and,
 * where that finds no libSorvane.so, by the versioned name libSorvane.so.5 (an installation without
 * the development link) from the folders of java.library.path: start Java with -Djava.library.path
 * naming the folder of either file.
 */
public final class libSorvane {
    /** Major version of the library's soname (that of the suite). */
    private static final String SONAME_VERSION = "5";

    static {
        try {
            System.loadLibrary("Sorvane");
        } catch (UnsatisfiedLinkError unversioned) {
            loadVersioned(unversioned);
        }
    }

    private libSorvane() {
    }

    /** Loads libSorvane.so.5 from the first folder of java.library.path that holds it. */
    private static void loadVersioned(UnsatisfiedLinkError unversioned) {
        final String name = System.mapLibraryName("Sorvane") + "." + SONAME_VERSION;
        final String path = System.getProperty("java.library.path", "");
        for (String folder : path.split(java.util.regex.Pattern.quote(java.io.File.pathSeparator))) {
            if (folder.isEmpty()) {
                continue;
            }
            final java.io.File file = new java.io.File(folder, name);
            if (file.isFile()) {
                System.load(file.getAbsolutePath());
                return;
            }
        }
        throw unversioned;
    }

    public static native int DateToVJD1(int day, int month, int year, double hour, int flag,
            Object vjd, int vjdOffset, boolean vjdDirect);

    public static native int VJDToDate1(double vjd, int flag, Object day, int dayOffset, boolean dayDirect,
            Object month, int monthOffset, boolean monthDirect, Object year, int yearOffset, boolean yearDirect,
            Object hour, int hourOffset, boolean hourDirect);

    public static native void average1(Object in, int inOffset, boolean inDirect, Object out, int outOffset,
            boolean outDirect, int n, int m);

    public static native int finalizeClimate();

    public static native int finalizeClimateS(long id);

    public static native int getClimateData1(long id, Object pressure, int pressureOffset, boolean pressureDirect,
            Object temperature, int temperatureOffset, boolean temperatureDirect, Object relHumidity,
            int relHumidityOffset, boolean relHumidityDirect);

    public static native int getClimateDataExt1(long id, int kind, double azimuth, double inclination, double r1,
            double r2, int count, Object which, int whichOffset, boolean whichDirect, Object values,
            int valuesOffset, boolean valuesDirect);

    public static native int getClimateDataExt21(long id, int kind, double azimuth, double inclination, double r1,
            double r2, double convective, double radiative, double windward, double leeward, int count,
            Object which, int whichOffset, boolean whichDirect, Object values, int valuesOffset,
            boolean valuesDirect);

    public static native int getClimateType1(Object fileName, int fileNameOffset, boolean fileNameDirect);

    public static native int getFaultyLineNumber(long id);

    public static native String getFileNameJ(long id);

    public static native double getHL(double rate, int construction, double airChangeRate, double volume);

    public static native int getInfoToParam1(Object fileName, int fileNameOffset, boolean fileNameDirect,
            int paramId, Object count, int countOffset, boolean countDirect, Object values, int valuesOffset,
            boolean valuesDirect);

    public static native int getLongitudeLatitude1(long id, Object longitude, int longitudeOffset,
            boolean longitudeDirect, Object latitude, int latitudeOffset, boolean latitudeDirect);

    public static native double getMGR(int given, int bedrooms, int extra, double value);

    public static native int getNumberOfTimeStepsS1(long id, Object n, int nOffset, boolean nDirect);

    public static native int getOrientedClimateData1(long id, int kind, double azimuth, double inclination,
            double r1, double r2,
            Object direct, int directOffset, boolean directDirect,
            Object diffuse, int diffuseOffset, boolean diffuseDirect,
            Object reflected, int reflectedOffset, boolean reflectedDirect,
            Object counter, int counterOffset, boolean counterDirect,
            Object emission, int emissionOffset, boolean emissionDirect,
            Object reflectedCounter, int reflectedCounterOffset, boolean reflectedCounterDirect,
            Object drivingRain, int drivingRainOffset, boolean drivingRainDirect,
            Object heatTransfer, int heatTransferOffset, boolean heatTransferDirect,
            Object cosIncidence, int cosIncidenceOffset, boolean cosIncidenceDirect,
            Object windFactor, int windFactorOffset, boolean windFactorDirect,
            Object tanSunHeight, int tanSunHeightOffset, boolean tanSunHeightDirect,
            Object tanAzimuth, int tanAzimuthOffset, boolean tanAzimuthDirect);

    public static native int getOrientedClimateData21(long id, int kind, double azimuth, double inclination,
            double r1, double r2, double convective, double radiative, double windward, double leeward,
            Object direct, int directOffset, boolean directDirect,
            Object diffuse, int diffuseOffset, boolean diffuseDirect,
            Object reflected, int reflectedOffset, boolean reflectedDirect,
            Object counter, int counterOffset, boolean counterDirect,
            Object emission, int emissionOffset, boolean emissionDirect,
            Object reflectedCounter, int reflectedCounterOffset, boolean reflectedCounterDirect,
            Object drivingRain, int drivingRainOffset, boolean drivingRainDirect,
            Object heatTransfer, int heatTransferOffset, boolean heatTransferDirect,
            Object cosIncidence, int cosIncidenceOffset, boolean cosIncidenceDirect,
            Object windFactor, int windFactorOffset, boolean windFactorDirect,
            Object tanSunHeight, int tanSunHeightOffset, boolean tanSunHeightDirect,
            Object tanAzimuth, int tanAzimuthOffset, boolean tanAzimuthDirect);

    public static native void getParamInfo1(String fileName, Object count, int countOffset, boolean countDirect,
            Object ids, int idsOffset, boolean idsDirect);

    public static native void getParamInfoDerivated1(int type, Object count, int countOffset, boolean countDirect,
            Object ids, int idsOffset, boolean idsDirect);

    public static native String getStationNameJ(long id);

    public static native int getSunAngles1(long id, Object height, int heightOffset, boolean heightDirect,
            Object azimuth, int azimuthOffset, boolean azimuthDirect);

    public static native int getValue1(long id, int which, Object value, int valueOffset, boolean valueDirect);

    public static native int getValueExt1(long id, Object which, int whichOffset, boolean whichDirect,
            Object values, int valuesOffset, boolean valuesDirect, int count);

    public static native int nextTimeStep(double dtHours, int flag);

    public static native int nextTimeStepS(long id, double dtHours, int flag);

    public static native double printCDate(double dateTime, long seconds);

    public static native int setClimateDerivated1(Object id, int idOffset, boolean idDirect, long parentId,
            int type, int nParams, Object params, int paramsOffset, boolean paramsDirect);

    public static native int setClimateFile1(Object id, int idOffset, boolean idDirect, String fileName,
            int nParams, Object params, int paramsOffset, boolean paramsDirect);

    public static native int setDebug(int level);

    public static native int setManualMonth(long id, int month);

    public static native int startCalc(int year, int month, int day, double hour);

    public static native int startCalcS(long id, int year, int month, int day, double hour);

    public static native int supports(String fileName);
}
