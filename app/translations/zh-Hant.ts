<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>不足 1 分鐘</translation>
    </message>
    <message>
        <source>历史接收失败，请在 iPhone 重试</source>
        <translation>歷史接收失敗，請在 iPhone 重試</translation>
    </message>
    <message>
        <source>已接收 iPhone 历史</source>
        <translation>已接收 iPhone 歷史</translation>
    </message>
    <message>
        <source>无法启动局域网接收</source>
        <translation>無法啟動區域網路接收</translation>
    </message>
    <message>
        <source>无法清除本机副本</source>
        <translation>無法清除本機副本</translation>
    </message>
    <message>
        <source>正在接收 iPhone 历史…</source>
        <translation>正在接收 iPhone 歷史…</translation>
    </message>
    <message>
        <source>等待 iPhone 发送</source>
        <translation>等待 iPhone 傳送</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>有線耳機</translation>
    </message>
    <message>
        <source>AirPods 1</source>
        <translation>AirPods 1</translation>
    </message>
    <message>
        <source>AirPods 2</source>
        <translation>AirPods 2</translation>
    </message>
    <message>
        <source>AirPods 3</source>
        <translation>AirPods 3</translation>
    </message>
    <message>
        <source>AirPods 4 (ANC)</source>
        <translation>AirPods 4（主動降噪）</translation>
    </message>
    <message>
        <source>AirPods 4</source>
        <translation>AirPods 4</translation>
    </message>
    <message>
        <source>AirPods 5</source>
        <translation>AirPods 5</translation>
    </message>
    <message>
        <source>AirPods 5（配无线充电盒）</source>
        <translation>AirPods 5（配無線充電盒）</translation>
    </message>
    <message>
        <source>AirPods Max 1 (USB-C)</source>
        <translation>AirPods Max 1 (USB-C)</translation>
    </message>
    <message>
        <source>AirPods Max 1</source>
        <translation>AirPods Max 1</translation>
    </message>
    <message>
        <source>AirPods Max 1（闪电）</source>
        <translation>AirPods Max 1（Lightning）</translation>
    </message>
    <message>
        <source>AirPods Max 2</source>
        <translation>AirPods Max 2</translation>
    </message>
    <message>
        <source>AirPods Pro 1</source>
        <translation>AirPods Pro 1</translation>
    </message>
    <message>
        <source>AirPods Pro 2</source>
        <translation>AirPods Pro 2</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 充电盒 (USB-C)）</source>
        <translation>AirPods Pro 2（配 MagSafe 充電盒（USB-C））</translation>
    </message>
    <message>
        <source>AirPods Pro 2（配 MagSafe 闪电充电盒）</source>
        <translation>AirPods Pro 2（配 MagSafe 充電盒（Lightning））</translation>
    </message>
    <message>
        <source>AirPods Pro 3</source>
        <translation>AirPods Pro 3</translation>
    </message>
    <message>
        <source>Apple 健康</source>
        <translation>Apple 健康</translation>
    </message>
    <message>
        <source>Mac 输出</source>
        <translation>Mac 輸出</translation>
    </message>
    <message>
        <source>不舒服</source>
        <translation>不舒服</translation>
    </message>
    <message>
        <source>兴奋</source>
        <translation>興奮</translation>
    </message>
    <message>
        <source>午夜色</source>
        <translation>午夜色</translation>
    </message>
    <message>
        <source>天蓝色</source>
        <translation>天藍色</translation>
    </message>
    <message>
        <source>委屈</source>
        <translation>委屈</translation>
    </message>
    <message>
        <source>平静</source>
        <translation>平靜</translation>
    </message>
    <message>
        <source>幸福</source>
        <translation>幸福</translation>
    </message>
    <message>
        <source>开心</source>
        <translation>開心</translation>
    </message>
    <message>
        <source>悲催</source>
        <translation>悲催</translation>
    </message>
    <message>
        <source>愤怒</source>
        <translation>憤怒</translation>
    </message>
    <message>
        <source>手动修正</source>
        <translation>手動修正</translation>
    </message>
    <message>
        <source>无聊</source>
        <translation>無聊</translation>
    </message>
    <message>
        <source>星光色</source>
        <translation>星光色</translation>
    </message>
    <message>
        <source>有心事</source>
        <translation>有心事</translation>
    </message>
    <message>
        <source>未知设备</source>
        <translation>未知裝置</translation>
    </message>
    <message>
        <source>橙色</source>
        <translation>橙色</translation>
    </message>
    <message>
        <source>深空灰色</source>
        <translation>太空灰色</translation>
    </message>
    <message>
        <source>烦躁</source>
        <translation>煩躁</translation>
    </message>
    <message>
        <source>焦虑</source>
        <translation>焦慮</translation>
    </message>
    <message>
        <source>状态好</source>
        <translation>狀態好</translation>
    </message>
    <message>
        <source>生气</source>
        <translation>生氣</translation>
    </message>
    <message>
        <source>疲惫</source>
        <translation>疲憊</translation>
    </message>
    <message>
        <source>粉色</source>
        <translation>粉紅色</translation>
    </message>
    <message>
        <source>紫色</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>绿色</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>耳机（%@）</source>
        <translation>耳機（%@）</translation>
    </message>
    <message>
        <source>蓝色</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>银色</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>难过</source>
        <translation>難過</translation>
    </message>
    <message>
        <source>未知耳机</source>
        <translation>未知耳機</translation>
    </message>
    <message>
        <source>上次读数，%@</source>
        <translation>上次讀數，%@</translation>
    </message>
    <message>
        <source>充电盒</source>
        <translation>充電盒</translation>
    </message>
    <message>
        <source>右耳</source>
        <translation>右耳</translation>
    </message>
    <message>
        <source>实时</source>
        <translation>即時</translation>
    </message>
    <message>
        <source>左耳</source>
        <translation>左耳</translation>
    </message>
    <message>
        <source>每小时</source>
        <translation>每小時</translation>
    </message>
    <message>
        <source>电量 %@</source>
        <translation>電量 %@</translation>
    </message>
    <message>
        <source>电量圆环</source>
        <translation>電量圓環</translation>
    </message>
    <message>
        <source>电量胶囊</source>
        <translation>電量膠囊</translation>
    </message>
    <message>
        <source>耳机</source>
        <translation>耳機</translation>
    </message>
    <message>
        <source>耳机电量检测.关闭</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>，</source>
        <translation>，</translation>
    </message>
    <message>
        <source>当前耳机已删除</source>
        <translation>目前耳機已刪除</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>目前耳機記錄已關閉</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>無法讀取本機記錄</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>暫時無法儲存本機記錄</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>正在記錄 · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>等待播放 · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>等待耳機輸出</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>記錄已關閉</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>記錄已暫停</translation>
    </message>
    <message>
        <source>%@小时%@%@分钟</source>
        <translation>%@小時%@%@分鐘</translation>
    </message>
    <message>
        <source>%lld 分钟</source>
        <translation>%lld 分鐘</translation>
    </message>
    <message>
        <source>0 分钟</source>
        <translation>0 分鐘</translation>
    </message>
    <message>
        <source>&lt;1 分钟</source>
        <translation>&lt;1 分鐘</translation>
    </message>
    <message>
        <source>分钟</source>
        <translation>分鐘</translation>
    </message>
    <message>
        <source>小时</source>
        <translation>小時</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>清透</source>
        <translation>清透</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>今天</translation>
    </message>
    <message>
        <source>恢复记录</source>
        <translation>恢復記錄</translation>
    </message>
    <message>
        <source>打开 Hushtally</source>
        <translation>打開 Hushtally</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>暫停記錄</translation>
    </message>
    <message>
        <source>正在载入聆听记录…</source>
        <translation>正在載入聆聽記錄…</translation>
    </message>
    <message>
        <source>白色</source>
        <translation>白色</translation>
    </message>
    <message>
        <source>示例数据</source>
        <translation>範例資料</translation>
    </message>
    <message>
        <source>统计</source>
        <translation>統計</translation>
    </message>
    <message>
        <source>编辑耳机</source>
        <translation>編輯耳機</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>裝置</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>退出 Hushtally</source>
        <translation>結束 Hushtally</translation>
    </message>
    <message>
        <source>黑色</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>預設</translation>
    </message>
    <message>
        <source>%@页背景</source>
        <translation>%@頁背景</translation>
    </message>
    <message>
        <source>%lld%%</source>
        <translation>%lld%%</translation>
    </message>
    <message>
        <source>固定高斯模糊</source>
        <translation>固定高斯模糊</translation>
    </message>
    <message>
        <source>恢复默认</source>
        <translation>恢復預設</translation>
    </message>
    <message>
        <source>数据文字颜色</source>
        <translation>資料文字顏色</translation>
    </message>
    <message>
        <source>无法导入图片，请选择可读取的图片再试。</source>
        <translation>無法匯入圖片，請選擇可讀取的圖片再試。</translation>
    </message>
    <message>
        <source>无法打开所选图片，请重试。</source>
        <translation>無法打開所選圖片，請重試。</translation>
    </message>
    <message>
        <source>更换图片…</source>
        <translation>更換圖片…</translation>
    </message>
    <message>
        <source>模糊强度</source>
        <translation>模糊強度</translation>
    </message>
    <message>
        <source>正在导入图片…</source>
        <translation>正在匯入圖片…</translation>
    </message>
    <message>
        <source>深色背景</source>
        <translation>深色背景</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>背景图片</source>
        <translation>背景圖片</translation>
    </message>
    <message>
        <source>自定义图片</source>
        <translation>自訂圖片</translation>
    </message>
    <message>
        <source>随滚动模糊</source>
        <translation>隨捲動模糊</translation>
    </message>
</context>
</TS>
