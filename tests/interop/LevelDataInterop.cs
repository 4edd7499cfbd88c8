// Test helper run under Mono: writes and reads the progress record with the .NET binary formatter,
// so the game's own reader and writer can be checked against the runtime's.
//
//   write <file> <stars> <highScore> <levels> <firstTime>   stars "1,2,3", levels "1,0", "-" = empty
//   read <file>                                              prints the four fields, one per line
//   graph <file>                                             writes a richer object graph

using System;
using System.IO;
using System.Linq;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public class LevelData {
  public int[] Stars;
  public int highScore;
  public bool[] Levels;
  public bool IsGameStartedFirstTime;
}

[Serializable]
public struct Marker {
  public int x;
  public string label;
}

// Exercises what the progress record does not: nested and shared objects, value types written in
// place, rectangular arrays, floating point.
[Serializable]
public class Graph {
  public int[,] grid;
  public string first;
  public string again;
  public Marker marker;
  public Graph next;
  public double ratio;
  public float speed;
  public float[] speeds;
  public long big;
}

// Files written by the game name their own library; any library's LevelData is this one.
sealed class AnyLibraryBinder : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    if (typeName == "LevelData") return typeof(LevelData);
    throw new SerializationException("unexpected type " + typeName + " from " + assemblyName);
  }
}

public static class Program {
  static int[] Ints(string s) {
    return s == "-" ? new int[0] : s.Split(',').Select(int.Parse).ToArray();
  }

  static string Join<T>(T[] values, Func<T, string> show) {
    if (values == null) return "null";
    return values.Length == 0 ? "-" : string.Join(",", values.Select(show));
  }

  public static int Main(string[] args) {
    try {
      if (args.Length == 6 && args[0] == "write") {
        var data = new LevelData {
          Stars = Ints(args[2]),
          highScore = int.Parse(args[3]),
          Levels = Ints(args[4]).Select(v => v != 0).ToArray(),
          IsGameStartedFirstTime = args[5] == "1",
        };
        using (var f = File.Create(args[1])) new BinaryFormatter().Serialize(f, data);
        return 0;
      }
      if (args.Length == 2 && args[0] == "read") {
        LevelData data;
        using (var f = File.OpenRead(args[1])) {
          var formatter = new BinaryFormatter { Binder = new AnyLibraryBinder() };
          data = (LevelData)formatter.Deserialize(f);
        }
        Console.WriteLine("Stars=" + Join(data.Stars, v => v.ToString()));
        Console.WriteLine("highScore=" + data.highScore);
        Console.WriteLine("Levels=" + Join(data.Levels, v => v ? "1" : "0"));
        Console.WriteLine("IsGameStartedFirstTime=" + (data.IsGameStartedFirstTime ? "1" : "0"));
        return 0;
      }
      if (args.Length == 2 && args[0] == "graph") {
        var g = new Graph {
          grid = new int[2, 3] { { 1, 2, 3 }, { 4, 5, -6 } },
          first = "h\u00e9 \u2603",
          marker = new Marker { x = 5, label = "mark" },
          ratio = 1.5,
          speed = -2.25f,
          speeds = new float[] { 0.5f, 3.0f },
          big = -1234567890123L,
        };
        g.again = g.first;
        g.next = new Graph { first = "inner", marker = new Marker { x = 7 }, next = g };
        using (var f = File.Create(args[1])) new BinaryFormatter().Serialize(f, g);
        return 0;
      }
      Console.Error.WriteLine("usage: write <file> <stars> <highScore> <levels> <firstTime> | read <file> | graph <file>");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine(e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }
}
